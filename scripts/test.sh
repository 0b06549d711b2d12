#!/usr/bin/env bash
# Builds VELDOR and passes every test: a short fuzz run, the suite, and the
# same suite under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

cmake --workflow --preset fuzz
# Each fuzz target for a while: the compiler, then the editor server.
fuzz() {
  local target="$1" seconds="$2"
  local log="build-fuzz/$target.log"
  if VELDOR_FUZZ_TARGET="$target" tests/fuzz/run-fuzz.sh build-fuzz "$seconds" > "$log" 2>&1; then
    echo "Fuzzing $target: $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1), no finding (log: $log)"
  else
    tail -n 60 "$log"
    echo "Fuzzing $target found a failing input: see $log"
    exit 1
  fi
}
fuzz veldor_fuzz "${VELDOR_FUZZ_SECONDS:-90}"
fuzz veldor_lsp_fuzz "${VELDOR_LSP_FUZZ_SECONDS:-45}"

cmake --workflow --preset test
cmake --workflow --preset sanitize
