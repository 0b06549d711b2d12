#!/usr/bin/env bash
# Builds VELDOR and passes every test: a short fuzz run, the Windows
# programs cross-compiled and their in-process tests under Wine, the suite
# (with the docs' examples, the editor highlighting, and the real programs'
# tests once more with veldor.exe and veldor-tool.exe under Wine), the
# WebAssembly build against the native one (and the playground on it, in
# headless Chromium), the packages (the Windows ZIP too) and the manual
# pages, and the suite again under the address and undefined-behaviour
# sanitizers, whose summary line closes the run. The fuzz, package and lint
# steps print one line each.
#   VELDOR_FUZZ_SECONDS=N        fuzz the compiler for N seconds (default 90)
#   VELDOR_TOOL_FUZZ_SECONDS=N   fuzz each of veldor-tool's targets for N
#                                seconds (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

cmake --workflow --preset fuzz
# fuzz TARGET SECONDS: runs the target, its output in a log, and stops on a finding.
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
for target in veldor_round_trip_fuzz veldor_reader_fuzz veldor_fmt_fuzz veldor_lsp_fuzz; do
  fuzz "$target" "${VELDOR_TOOL_FUZZ_SECONDS:-30}"
done

# Windows: built once, here. One wineserver serves every test that runs a
# Windows program; it is started with its streams detached, before CTest,
# and ended whatever happens.
wine_dir="$(dirname "$(dpkg -L wine64 | grep '/wine64$' | head -n 1)")"
wine() { scripts/wine.sh "$wine_dir" "$PWD/build-windows/wine-prefix" "$@"; }
trap 'wine stop' EXIT
cmake --preset windows > /dev/null
cmake --build --preset windows
wine start
ctest --preset windows

cmake --preset release -DVELDOR_WINDOWS_BUILD_DIR="$PWD/build-windows" > /dev/null
cmake --workflow --preset test
# The WebAssembly build, held against the native one just built, and the
# playground page built on it and tested in a browser.
cmake --workflow --preset web
scripts/package.sh build build-windows
wine stop
scripts/lint.sh build
cmake --workflow --preset sanitize
