#!/usr/bin/env bash
# Runs a fuzz target for a bounded time on a scratch copy of the seed corpus, so
# that the committed corpus does not grow, and exits non-zero on a finding.
#
#   tests/fuzz/run-fuzz.sh <build-dir> <seconds> [libFuzzer flags...]
#
# VELDOR_FUZZ_TARGET names the target (veldor_fuzz unless set); a target
# veldor_NAME_fuzz also starts from its own seeds in NAME_corpus/.
# VELDOR_FUZZ_JOBS=N runs N fuzzing processes at once (libFuzzer's fork mode).
# The flags go before the scratch corpus, so a directory given among them is
# the one that receives the new inputs (to keep them, e.g. for coverage).
# An input that crashes or breaks an invariant is kept in
# <build-dir>/fuzz-findings/; add it to the target's seeds once it is fixed.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 <build-dir> <seconds> [libFuzzer flags...]" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
shift 2

target="${VELDOR_FUZZ_TARGET:-veldor_fuzz}"
if [[ ! -x "$build/tests/fuzz/$target" ]]; then
  echo "$build/tests/fuzz/$target not found: build the fuzz preset first" \
       "(cmake --workflow --preset fuzz)" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
fuzzer="$build/tests/fuzz/$target"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -R "$here/corpus" "$scratch/corpus"
seeds=(corpus)
own="${target#veldor_}"
own="$here/${own%_fuzz}_corpus"
if [[ "$target" != veldor_fuzz && -d "$own" ]]; then
  cp -R "$own" "$scratch/own"
  seeds+=(own)
fi
findings="$build/fuzz-findings"
mkdir -p "$findings"

args=(-max_total_time="$seconds" -dict="$here/veldor.dict" -timeout=10
      -max_len=4096 -artifact_prefix="$findings/$target-" -print_final_stats=1)
jobs="${VELDOR_FUZZ_JOBS:-1}"
if (( jobs > 1 )); then
  args+=(-fork="$jobs")
fi

status=0
(cd "$scratch" && "$fuzzer" "${args[@]}" "$@" "${seeds[@]}") || status=$?
if (( status != 0 )); then
  echo "$target stopped with status $status; the input is in $findings/" >&2
fi
exit "$status"
