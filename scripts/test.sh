#!/usr/bin/env bash
# Builds VELDOR and passes every test: a short fuzz run, the suite, and the
# same suite under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

cmake --workflow --preset fuzz
# The compiler's own target, then veldor-tool's reader for a few seconds each.
for run in "veldor_fuzz ${VELDOR_FUZZ_SECONDS:-90}" "veldor_round_trip_fuzz ${VELDOR_TOOL_FUZZ_SECONDS:-15}" \
           "veldor_reader_fuzz ${VELDOR_TOOL_FUZZ_SECONDS:-15}"; do
  read -r target seconds <<< "$run"
  fuzz_log=build-fuzz/$target.log
  if VELDOR_FUZZ_TARGET=$target tests/fuzz/run-fuzz.sh build-fuzz "$seconds" > "$fuzz_log" 2>&1; then
    echo "Fuzzing $target: $(grep -E '^Done [0-9]+ runs' "$fuzz_log" | tail -n 1), no finding (log: $fuzz_log)"
  else
    tail -n 60 "$fuzz_log"
    echo "Fuzzing $target found a failing input: see $fuzz_log"
    exit 1
  fi
done

cmake --workflow --preset test
cmake --workflow --preset sanitize
