#!/usr/bin/env bash
# CI step: checks a build directory and the sources it was built from, and
# prints one line for each check:
# - the manual pages, as groff and man read them: `groff -man -t -ww -z` and
#   `man --warnings` must report nothing;
# - every C++ source of the tree must be in the layout of .clang-format, as
#   scripts/format.sh leaves it;
# - clang-tidy, with the checks of .clang-tidy, over every source of the tree
#   that the build compiles (its compile_commands.json, which the presets
#   export) must report nothing.
#
#   scripts/lint.sh BUILD_DIR
#   VELDOR_LINT_JOBS=N   run N clang-tidy processes at once (default: nproc)
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: scripts/lint.sh BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/clang-tools.sh

check_man_pages() {
  local pages=("$build"/docs/*.[1-9]) findings
  if [[ ! -f "${pages[0]}" ]]; then
    echo "Manual pages: none in $build/docs (is pandoc installed? scripts/setup.sh --test)"
    return 1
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
    return 1
  fi
  echo "Manual pages: ${#pages[@]} checked with groff -ww and man --warnings, nothing to report"
}

check_format() {
  local format unformatted count
  format="$(clang_tool clang-format)" || return 1
  unformatted="$(cxx_sources | while read -r file; do
    "$format" "$file" | cmp -s - "$file" || echo "$file"
  done)"
  count="$(cxx_sources | wc -l)"
  if [[ -n $unformatted ]]; then
    echo "$unformatted"
    echo "Formatting: $(wc -l <<< "$unformatted") of $count sources are not in the layout of" \
         ".clang-format (scripts/format.sh lays them out)"
    return 1
  fi
  echo "Formatting: $count sources in the layout of .clang-format"
}

# The tree's own sources that the build compiled, as absolute paths.
compiled_sources() {
  local database="$build/compile_commands.json"
  if [[ ! -f $database ]]; then
    echo "clang-tidy: no $database (configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON, as the presets do)" >&2
    return 1
  fi
  sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" | sort -u |
    comm -12 - <(cxx_sources | sed "s|^|$root/|" | sort -u)
}

check_tidy() {
  local tidy files log
  tidy="$(clang_tool clang-tidy)" || return 1
  files="$(compiled_sources)" || return 1
  log="$build/clang-tidy.log"
  # The build's flags are GCC's: clang-tidy is told to pass over the ones it
  # does not know (link-time optimisation, GCC's own warnings).
  if ! xargs -P "${VELDOR_LINT_JOBS:-$(nproc)}" -n 1 "$tidy" -p "$build" --quiet \
         --extra-arg=-Wno-ignored-optimization-argument --extra-arg=-Wno-unknown-warning-option \
         <<< "$files" > "$log" 2> /dev/null; then
    cat "$log"
    echo "clang-tidy: found something to report (log: $log)"
    return 1
  fi
  echo "clang-tidy: $(wc -l <<< "$files") sources checked with the checks of .clang-tidy, nothing to report"
}

status=0
check_man_pages || status=1
check_format || status=1
check_tidy || status=1
exit "$status"
