#!/usr/bin/env bash
# Builds the libFuzzer targets with the "fuzz" preset (clang, VANTREL_FUZZ=ON)
# and runs each of them for a share of the given number of seconds; fails when
# a target crashes or reports a broken invariant.
#
# Usage: scripts/fuzz.sh SECONDS
#
# Conventions, so that targets added later are picked up without changes here:
# - Each folder fuzz/<dir>/ has its own CMakeLists.txt and names every target
#   fuzz_<name>; the executables land in <build>/fuzz/<dir>/.
# - A target's seed corpus is fuzz/<dir>/corpus_<name>/ when that folder
#   exists, else fuzz/<dir>/corpus/ (shared by the folder's targets); a
#   target with neither starts from nothing.
# - The committed corpus is only read; what a run finds goes to
#   <build>/fuzz-work/<name>/, crash inputs to <build>/fuzz-artifacts/.
# FUZZ_BUILD_DIR overrides the build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS}
build=${FUZZ_BUILD_DIR:-build/fuzz}
jobs=$(nproc)

echo "== build fuzz targets in $build"
cmake --preset fuzz -B "$build" >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\).*/\1/p' | sort -u)
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target $targets

count=$(echo "$targets" | wc -w)
share=$(( seconds / count ))
[ "$share" -ge 1 ] || share=1

mkdir -p "$build/fuzz-artifacts"
failed=0
for target in $targets; do
  exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    echo "!! $target: executable not found"
    failed=1
    continue
  fi
  dir=$(basename "$(dirname "$exe")")
  name=${target#fuzz_}
  seeds=()
  if [ -d "fuzz/$dir/corpus_$name" ]; then
    seeds=("fuzz/$dir/corpus_$name")
  elif [ -d "fuzz/$dir/corpus" ]; then
    seeds=("fuzz/$dir/corpus")
  fi
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  echo "== $target for ${share}s (seeds: ${seeds[*]:-none})"
  if ! "$exe" -max_total_time="$share" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
      "$work" "${seeds[@]}"; then
    echo "!! $target failed; inputs in $build/fuzz-artifacts/"
    failed=1
  fi
done
exit "$failed"
