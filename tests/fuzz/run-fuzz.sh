#!/usr/bin/env bash
# Runs a fuzz target for a bounded time on a scratch copy of its seed corpus,
# so that the committed corpus does not grow, and exits non-zero on a finding.
#
#   tests/fuzz/run-fuzz.sh <build-dir> <seconds> [libFuzzer flags...]
#
# VELDOR_FUZZ_TARGET names the target: veldor_fuzz (the compiler, the
# default), veldor_round_trip_fuzz or veldor_reader_fuzz (veldor-tool's
# reader), veldor_fmt_fuzz (the formatter's contract) or veldor_lsp_fuzz (the
# editor server's message reader and request handling). VELDOR_FUZZ_JOBS=N runs N fuzzing processes at once (libFuzzer's
# fork mode).
# The flags go before the scratch corpus, so a directory given among them is
# the one that receives the new inputs (to keep them, e.g. for coverage).
# An input that crashes or breaks an invariant is kept in
# <build-dir>/fuzz-findings/; add it to the target's corpus folder once it is
# fixed.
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
# Each target's seed folders, and whether it reads scripts (and so the dictionary).
case "$target" in
  veldor_fuzz)            seeds=(corpus);                   dict=(-dict="$here/veldor.dict") ;;
  veldor_round_trip_fuzz) seeds=(corpus corpus_round_trip); dict=(-dict="$here/veldor.dict") ;;
  veldor_reader_fuzz)     seeds=(corpus_reader);            dict=() ;;
  veldor_fmt_fuzz)        seeds=(corpus corpus_fmt);        dict=(-dict="$here/veldor.dict") ;;
  veldor_lsp_fuzz)        seeds=(corpus_lsp);               dict=(-dict="$here/lsp.dict") ;;
  *) echo "unknown fuzz target $target" >&2; exit 2 ;;
esac
if [[ ! -x "$build/tests/fuzz/$target" ]]; then
  echo "$build/tests/fuzz/$target not found: build the fuzz preset first" \
       "(cmake --workflow --preset fuzz)" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
fuzzer="$build/tests/fuzz/$target"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
for folder in "${seeds[@]}"; do cp -R "$here/$folder/." "$scratch/corpus/"; done
findings="$build/fuzz-findings"
mkdir -p "$findings"

args=(-max_total_time="$seconds" "${dict[@]}" -timeout=10
      -max_len=4096 -artifact_prefix="$findings/$target-" -print_final_stats=1)
jobs="${VELDOR_FUZZ_JOBS:-1}"
if (( jobs > 1 )); then
  args+=(-fork="$jobs")
fi

status=0
(cd "$scratch" && "$fuzzer" "${args[@]}" "$@" corpus) || status=$?
if (( status != 0 )); then
  echo "$target stopped with status $status; the input is in $findings/" >&2
fi
exit "$status"
