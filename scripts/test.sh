#!/usr/bin/env bash
# Builds VELDOR and passes every test: a short fuzz run, the suite (with the
# docs' examples and the editor highlighting), the packages and the manual
# pages, and the suite again under the address and undefined-behaviour
# sanitizers, whose summary line closes the run. The fuzz, package and lint
# steps print one line each.
#   VELDOR_FUZZ_SECONDS=N   fuzz for N seconds (default 90)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

cmake --workflow --preset fuzz
fuzz_log=build-fuzz/fuzz.log
if tests/fuzz/run-fuzz.sh build-fuzz "${VELDOR_FUZZ_SECONDS:-90}" > "$fuzz_log" 2>&1; then
  echo "Fuzzing: $(grep -E '^Done [0-9]+ runs' "$fuzz_log" | tail -n 1), no finding (log: $fuzz_log)"
else
  tail -n 60 "$fuzz_log"
  echo "Fuzzing found a failing input: see $fuzz_log"
  exit 1
fi

cmake --workflow --preset test
scripts/package.sh build
scripts/lint.sh build
cmake --workflow --preset sanitize
