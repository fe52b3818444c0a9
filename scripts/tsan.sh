#!/usr/bin/env bash
# Builds the project with ThreadSanitizer (CMake preset "tsan") and runs the
# tests labelled "concurrency". A data race in a test or in the chaincode
# process it starts ends that process with status 66, so the test fails; the
# fault tests hand TSAN_OPTIONS on to the chaincode process.
#
# Usage: scripts/tsan.sh [extra ctest arguments]
# TSAN_BUILD_DIR overrides the build folder (default build/tsan-rel).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TSAN_BUILD_DIR:-build/tsan-rel}
jobs=$(nproc)

echo "== build with ThreadSanitizer in $build"
cmake --preset tsan -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"

options="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
if [ -f scripts/tsan.supp ]; then
  options="$options:suppressions=$(pwd)/scripts/tsan.supp"
fi
echo "== concurrency tests under ThreadSanitizer"
TSAN_OPTIONS="$options" ctest --test-dir "$build" -L concurrency \
  --output-on-failure -j"$jobs" "$@"
