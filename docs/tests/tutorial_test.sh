#!/usr/bin/env bash
# Runs a walkthrough's commands as written, one after the other in one shell
# in an empty folder, and compares what each prints (standard output and
# error, CRs aside) with the lines the walkthrough shows under it. In a
# ```console block, a line "$ COMMAND" is a command and the lines up to the
# next one are its output; a line "..." stands for any lines.
#   tutorial_test.sh BUILD_DIR WALKTHROUGH.md
set -u
build=$(cd "$1" && pwd)
walkthrough=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
export PATH="$build:$PATH"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home"
cd "$scratch/home" || exit 1

commands=()
outputs=()
in_block=0
while IFS= read -r line || [[ -n $line ]]; do
  if (( !in_block )); then
    [[ $line == '```console' ]] && in_block=1
    continue
  fi
  if [[ $line == '```' ]]; then
    in_block=0
  elif [[ $line == '$ '* ]]; then
    commands+=("${line#\$ }")
    outputs+=("")
  else
    outputs[-1]+="$line"$'\n'
  fi
done < "$walkthrough"
(( ${#commands[@]} > 0 )) || { echo "no commands in $walkthrough"; exit 1; }

# Whether the lines of $1 are the lines of $2, where a "..." line of $2
# stands for as few lines as let the rest match.
matches() {
  local -a got expected
  mapfile -t got <<< "$1"
  mapfile -t expected <<< "$2"
  matches_from 0 0
}
matches_from() {
  local g=$1 e=$2
  while (( e < ${#expected[@]} )); do
    if [[ ${expected[e]} == '...' ]]; then
      local skip
      for (( skip = g; skip <= ${#got[@]}; ++skip )); do
        matches_from "$skip" $((e + 1)) && return 0
      done
      return 1
    fi
    (( g < ${#got[@]} )) && [[ ${got[g]} == "${expected[e]}" ]] || return 1
    ((++g, ++e))
  done
  (( g == ${#got[@]} ))
}

failures=0
status=0
for i in "${!commands[@]}"; do
  (exit "$status")
  eval "${commands[i]}" > "$scratch/output" 2>&1
  status=$?
  got=$(tr -d '\r' < "$scratch/output")
  expected=${outputs[i]%$'\n'}
  if ! matches "$got" "$expected"; then
    echo "FAIL: \$ ${commands[i]}"
    echo "--- printed:"
    echo "$got"
    echo "--- the walkthrough shows:"
    echo "$expected"
    failures=$((failures + 1))
  fi
done
echo "${#commands[@]} commands run, $failures failed"
exit $((failures > 0))
