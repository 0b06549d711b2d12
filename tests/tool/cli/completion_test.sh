#!/usr/bin/env bash
# The shells' completions of veldor-tool as the package installs them:
# bash's through its completion function, fish's through `complete -C`, and
# each file read by its shell (zsh -n, fish -n) where that shell is there.
#   completion_test.sh COMPLETIONS_DIR
set -uo pipefail
dir=$(cd "$1" && pwd)
failures=0
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch lesson.TXT lesson.ADV notes.md

expect() { # what, got, expected
  if [[ $2 != "$3" ]]; then
    echo "FAIL $1: got [$2], expected [$3]"
    failures=$((failures + 1))
  fi
}

# bash: the line typed so far, its words as bash parts them, and what
# COMPREPLY should offer, sorted.
source "$dir/bash/veldor-tool"
bash_cases=(
  'veldor-tool ch|veldor-tool ch|check'
  'veldor-tool |veldor-tool |--help --version check completion decompile dump fmt graph help list lsp new'
  'veldor-tool check --|veldor-tool check --|--color=always --color=auto --color=never --format=json --format=text --help --werror'
  'veldor-tool check --format=j|veldor-tool check --format = j|json'
  'veldor-tool check --format=|veldor-tool check --format =|json text'
  'veldor-tool fmt --c|veldor-tool fmt --c|--check --crlf'
  'veldor-tool fmt -|veldor-tool fmt -|--check --crlf --help -i'
  'veldor-tool new --|veldor-tool new --|--help --vscode'
  'veldor-tool list -o les|veldor-tool list -o les|lesson.ADV lesson.TXT'
  'veldor-tool list les|veldor-tool list les|lesson.ADV lesson.TXT'
  'veldor-tool check -Wno-u|veldor-tool check -Wno-u|-Wno-unused-label'
  'veldor-tool check -Werror=st|veldor-tool check -Werror = st|stored-value'
  'veldor-tool lsp --clientProcessId |veldor-tool lsp --clientProcessId |'
  'veldor-tool help f|veldor-tool help f|fmt'
  'veldor-tool help fmt |veldor-tool help fmt |'
)
for row in "${bash_cases[@]}"; do
  IFS='|' read -r line words expected <<< "$row"
  read -r -a COMP_WORDS <<< "$words"
  [[ $words == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _veldor_tool
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)"
  expect "bash: $line" "$got" "$expected"
done

if command -v zsh > /dev/null; then
  zsh -n "$dir/zsh/_veldor-tool" || { echo "FAIL zsh -n"; failures=$((failures + 1)); }
  # What the function hands to zsh's completion system for the words typed
  # so far: _describe and _arguments stand in, printing what they are given.
  zsh_cases=(
    'veldor-tool ch|_describe -t commands command commands'
    'veldor-tool check --|_arguments --werror[count warnings as errors] -W-[what becomes of the warning NAME\: -Wno-NAME off,]:NAME:(lone-lf byte-order-mark long-line left-over stored-value unused-label no-lone-lf no-byte-order-mark no-long-line no-left-over no-stored-value no-unused-label error=lone-lf error=byte-order-mark error=long-line error=left-over error=stored-value error=unused-label no-error=lone-lf no-error=byte-order-mark no-error=long-line no-error=left-over no-error=stored-value no-error=unused-label) --format=[text (the default), or one JSON array of findings, for tools]:text|json:(text json) --color=[each finding'"'"'s line and a caret under its place, in colour]:auto|always|never:(auto always never) --help[describe the command] *:file:_files'
    'veldor-tool list -o les|_arguments -o[write the listing to LISTING instead (complete or not at all)]:LISTING:_files --help[describe the command] *:file:_files'
    'veldor-tool help f|_describe -t commands command commands'
    'veldor-tool lsp --|_arguments --stdio[the transport, which clients often name; the only one] --clientProcessId[the client'"'"'s process, which clients often name; the]:N:  --help[describe the command] *:file:_files'
  )
  for row in "${zsh_cases[@]}"; do
    IFS='|' read -r line expected <<< "$row"
    got=$(zsh -f -c '
      _describe() { print -r -- "_describe $*" }
      _arguments() { [[ $1 == --help* ]] || print -r -- "_arguments $*" }
      source "$1"
      words=(${=2}); [[ $2 == *" " ]] && words+=("")
      CURRENT=${#words}
      _veldor-tool' zsh "$dir/zsh/_veldor-tool" "$line")
    expect "zsh: $line" "$got" "$expected"
  done
else
  echo "zsh not found: its completion is not read (scripts/setup.sh --test installs it)"
fi

if command -v fish > /dev/null; then
  fish -n "$dir/fish/veldor-tool.fish" || { echo "FAIL fish -n"; failures=$((failures + 1)); }
  fish_cases=(
    'veldor-tool ch|check'
    'veldor-tool check --|--color --format --werror'
    'veldor-tool check --format=|--format=json --format=text'
    'veldor-tool fmt --c|--check --crlf'
    'veldor-tool new --|--vscode'
    'veldor-tool list -o les|lesson.ADV lesson.TXT'
    'veldor-tool check -Wno-u|-Wno-unused-label'
    'veldor-tool lsp --clientProcessId |'
    'veldor-tool help gr|graph'
  )
  for row in "${fish_cases[@]}"; do
    IFS='|' read -r line expected <<< "$row"
    got="$(fish -c "source '$dir/fish/veldor-tool.fish'; complete -C '$line'" | cut -f1 | sort | xargs)"
    expect "fish: $line" "$got" "$expected"
  done
else
  echo "fish not found: its completion is not tried (scripts/setup.sh --test installs it)"
fi

exit $((failures > 0))
