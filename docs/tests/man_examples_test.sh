#!/usr/bin/env bash
# Runs the commands of a manual page's EXAMPLES (its lines indented by four
# blanks) one after the other in one shell in an empty folder, each to exit
# status 0, with the package's installed files taken from an install prefix.
#   man_examples_test.sh BUILD_DIR PAGE.md
set -u
build=$(cd "$1" && pwd)
page=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log" 2>&1 \
  || { cat "$scratch/install.log"; exit 1; }
export PATH="$scratch/prefix/bin:$PATH"
mkdir "$scratch/home"
cd "$scratch/home" || exit 1

mapfile -t commands < <(sed -n '/^## EXAMPLES/,/^## /{s/^    \([^ ].*\)$/\1/p}' "$page")
(( ${#commands[@]} > 0 )) || { echo "no examples in $page"; exit 1; }
failures=0
for command in "${commands[@]}"; do
  installed=${command//\/usr\//$scratch/prefix/}
  if ! eval "$installed" > "$scratch/output" 2>&1; then
    echo "FAIL: $command"
    cat "$scratch/output"
    failures=$((failures + 1))
  fi
done
echo "${#commands[@]} examples run, $failures failed"
exit $((failures > 0))
