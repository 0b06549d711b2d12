#!/usr/bin/env bash
# Source-based coverage of the compiler core over fuzz corpora: runs every
# input once through a veldor_fuzz built with VELDOR_FUZZ_COVERAGE=ON and
# prints llvm-cov's report for driver/, source/ and codegen/.
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz-cov -DVELDOR_BUILD_FUZZER=ON \
#       -DVELDOR_BUILD_TESTS=OFF -DVELDOR_FUZZ_COVERAGE=ON
#   cmake --build build-fuzz-cov --target veldor_fuzz
#   tests/fuzz/coverage.sh build-fuzz-cov [corpus-dir...]   (default: the seed corpus)
#
# LLVM_COV and LLVM_PROFDATA name the tools if they are not llvm-cov-14 and
# llvm-profdata-14.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <coverage-build-dir> [corpus-dir...]" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
fuzzer="$(cd "$1" && pwd)/tests/fuzz/veldor_fuzz"
shift
corpora=("$@")
[[ ${#corpora[@]} -gt 0 ]] || corpora=("$here/corpus")
cov="${LLVM_COV:-llvm-cov-14}"
profdata="${LLVM_PROFDATA:-llvm-profdata-14}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# -runs=0 executes each input of the corpora once and adds nothing to them.
LLVM_PROFILE_FILE="$scratch/run.profraw" "$fuzzer" -runs=0 "${corpora[@]}" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; exit 1; }
"$profdata" merge -sparse "$scratch/run.profraw" -o "$scratch/run.profdata"
"$cov" report "$fuzzer" -instr-profile="$scratch/run.profdata" \
  "$root/driver" "$root/source" "$root/codegen" "$root/tables"
