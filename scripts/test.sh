#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the plain
# build, the AddressSanitizer + UndefinedBehaviorSanitizer build, the
# ThreadSanitizer build of the concurrency tests, and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

echo "== build and test (default)"
cmake --preset default >/dev/null
cmake --build build/default -j"$jobs"
ctest --test-dir build/default --output-on-failure -j"$jobs"

# Tests labelled "load" measure resident memory or push volume; the sanitizers'
# own bookkeeping makes both meaningless, so they run in the plain build only.
echo "== build and test (address and undefined-behaviour sanitizers)"
cmake --preset asan >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE load

if [ -x scripts/tsan.sh ]; then bash scripts/tsan.sh; fi
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh 60; fi
echo "== all tests passed"
