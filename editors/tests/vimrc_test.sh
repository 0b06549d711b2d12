#!/usr/bin/env bash
# The README's Vim lines as the whole of a new ~/.vimrc, the files' folder
# being this source tree's: a script that veldor-tool new wrote opens as an
# adventure script, highlighted.
#   vimrc_test.sh SOURCE_DIR VELDOR_TOOL VIM
set -u
source_dir=$(cd "$1" && pwd)
tool=$2
vim=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cd "$home" || exit 1

sed -n '/^  ```vim$/,/^  ```$/p' "$source_dir/README.md" | sed '1d;$d;s/^  //' \
  | sed "s|/path/to/veldor|$source_dir|" > .vimrc
grep -q 'filetype plugin on' .vimrc || { echo "FAIL: no Vim lines in the README"; exit 1; }
"$tool" new lesson > /dev/null || exit 1

HOME=$home "$vim" -u .vimrc -i NONE --not-a-term \
  -c 'redir! > seen.txt | echo &filetype . " " . get(b:, "current_syntax", "none") | redir END | qa!' \
  lesson.TXT < /dev/null > /dev/null 2>&1
seen=$(tr -d '\n' < seen.txt 2>/dev/null)
if [[ $seen != "veldor veldor" ]]; then
  echo "FAIL: with the README's .vimrc, lesson.TXT has file type and syntax [$seen], not [veldor veldor]"
  cat .vimrc
  exit 1
fi
echo "the README's .vimrc: lesson.TXT opens as veldor, highlighted"
