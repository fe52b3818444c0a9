#!/usr/bin/env bash
# Runs the codec benchmark and Go's encoding/json on the same documents and
# prints both throughputs side by side (decode and re-encode, MB/s of input
# and documents per second).
#
# Usage: bench/json/compare.sh [BUILD_DIR]   (default build/default; the
# folder must hold a configured build with VANTREL_BENCH=ON)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/default}" && pwd)"
work="$build/bench/json/compare"
mkdir -p "$work/docs"

cmake --build "$build" --target json_codec_bench write_json_documents >/dev/null
"$build/bench/json/write_json_documents" "$work/docs"

export GOCACHE="$work/go/cache" GOPATH="$work/go/path" GOFLAGS= GO111MODULE=auto
(cd "$work" && go build -o "$work/gojson" "$root"/tests/json/gojson/*.go)

"$build/bench/json/json_codec_bench" --benchmark_filter='^DecodeEncode/' \
  --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
"$work/gojson" bench "$work/docs" >"$work/go.txt"

# ours.csv: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
awk -F, 'NR == FNR { if ($1 ~ /^"DecodeEncode\//) { n = $1; gsub(/"|DecodeEncode\//, "", n);
                     mb[n] = $6 / 1e6; docs[n] = $7 } next }
         { split($0, g, " ")
           printf "%-14s ours %8.1f MB/s %9.0f docs/s | go %7.1f MB/s %8.0f docs/s | %5.1fx\n",
                  g[1], mb[g[1]], docs[g[1]], g[2], g[3], mb[g[1]] / g[2] }' \
  "$work/ours.csv" "$work/go.txt"
