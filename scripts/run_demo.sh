#!/usr/bin/env bash
# Sets up a fresh machine, builds the default configuration and runs the
# chaincode against the bundled peer emulator through a short scripted flow,
# printing every call and its answer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build build/default -j"$(nproc)"
exec build/default/tests/emulator/vantrel_demo
