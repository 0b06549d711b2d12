#!/usr/bin/env bash
# Builds VELDOR and passes every test: the suite, the same suite under the
# address and undefined-behaviour sanitizers, and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --workflow --preset test
cmake --workflow --preset sanitize
cmake --workflow --preset fuzz
tests/fuzz/run-fuzz.sh build-fuzz "${VELDOR_FUZZ_SECONDS:-90}"
