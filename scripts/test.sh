#!/usr/bin/env bash
# Builds VELDOR and passes every test: a short run of each fuzz target, the
# suite, and the same suite under the address and undefined-behaviour
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

cmake --workflow --preset fuzz
# fuzz TARGET SECONDS: runs the target, its output in a log, and stops on a finding.
fuzz() {
  local log="build-fuzz/$1.log"
  if VELDOR_FUZZ_TARGET="$1" tests/fuzz/run-fuzz.sh build-fuzz "$2" > "$log" 2>&1; then
    echo "Fuzzing $1: $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1), no finding (log: $log)"
  else
    tail -n 60 "$log"
    echo "Fuzzing $1 found a failing input: see $log"
    exit 1
  fi
}
fuzz veldor_fuzz "${VELDOR_FUZZ_SECONDS:-90}"
fuzz veldor_fmt_fuzz "${VELDOR_FMT_FUZZ_SECONDS:-30}"

cmake --workflow --preset test
cmake --workflow --preset sanitize
