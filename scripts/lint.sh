#!/usr/bin/env bash
# CI step: checks the manual pages of a build directory as groff and man read
# them: `groff -man -t -ww -z` and `man --warnings` must report nothing. Prints
# one line.
#
#   scripts/lint.sh BUILD_DIR
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: scripts/lint.sh BUILD_DIR" >&2
  exit 2
fi
pages=("$1"/docs/*.[1-9])
if [[ ! -f "${pages[0]}" ]]; then
  echo "Manual pages: none in $1/docs (is pandoc installed? scripts/setup.sh --test)"
  exit 1
fi
findings="$(for page in "${pages[@]}"; do
  groff -man -t -ww -z "$page" 2>&1
  # A terminal's width, and the wider one that lintian renders at.
  for width in 80 120; do
    LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null
  done
done)"
if [[ -n "$findings" ]]; then
  echo "$findings"
  echo "Manual pages: groff or man found something to report"
  exit 1
fi
echo "Manual pages: ${#pages[@]} checked with groff -ww and man --warnings, nothing to report"
