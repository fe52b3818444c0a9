#!/usr/bin/env bash
# Builds build/perf (Release, -O2, no sanitizers) and runs every benchmark:
# the load driver against the real chaincode process, then the Google
# Benchmarks of the host library, the contract and the JSON codec. Prints one
# Markdown report, the form kept under "Performance" in README.md.
#
#   bash scripts/bench.sh [SECONDS_PER_LOAD_POINT]   (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-2}
build=build/perf
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vantrel load_driver shim_bench \
  contract_bench json_codec_bench >/dev/null

# Google Benchmark's CSV as Markdown rows: name, wall time, CPU time.
micro_rows() {
  "$1" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null |
    awk -F, 'NR > 1 && $1 !~ /^"?name/ {
      gsub(/"/, "", $1);
      printf "| %s | %.1f %s | %.1f %s |\n", $1, $3, $5, $4, $5 }'
}

echo "Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')),"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at start."
echo "Command: bash scripts/bench.sh $seconds"
echo
echo "### Load: the vantrel process against the load peer over loopback"
echo
VANTREL_BINARY="$build/vantrel_chain/vantrel" \
  "$build/bench/load/load_driver" --seconds="$seconds"
echo "### Micro-benchmarks (per operation)"
echo
echo "| benchmark | time | CPU |"
echo "|---|---:|---:|"
micro_rows "$build/bench/shim/shim_bench"
micro_rows "$build/bench/contract/contract_bench"
micro_rows "$build/bench/json/json_codec_bench"
