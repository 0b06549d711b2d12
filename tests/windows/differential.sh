#!/usr/bin/env bash
# veldor and veldor.exe, compared on every script the compiler's tests
# compile, and on the scripts of the folders given: in both modes, the same
# exit status, the same console text (CR LF line ends read as line feeds),
# the same AdventureFile and the same RES.TMP, byte for byte.
#   differential.sh KEEPER VELDOR WINDOWS_BUILD FOLDER...
# KEEPER is the test program that keeps the scripts its tests compile;
# WINDOWS_BUILD is the cross build that holds veldor.exe and its launcher.
set -euo pipefail
keeper="$1" veldor="$2" launcher="$3/wine-run" veldor_exe="$3/veldor.exe"
shift 3

work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-differential-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
VELDOR_KEEP_SCRIPTS="$work/scripts" "$keeper" --gtest_brief=1 > "$work/keeper.log" 2>&1 ||
  { cat "$work/keeper.log"; exit 1; }
for folder in "$@"; do
  for script in "$folder"/*; do
    [[ -f $script ]] && cp "$script" "$work/scripts/$(basename "$folder")-$(basename "$script")"
  done
done

# run FOLDER MODE PROGRAM...: compiles LESSON.TXT in FOLDER; leaves there
# what it made, what it printed, and its exit status in "status".
run() {
  local folder="$1" mode="$2"
  shift 2
  rm -f "$folder/OUT.ADV" "$folder/RES.TMP"
  local arguments=(LESSON OUT)
  [[ $mode == integrated ]] && arguments+=(KoTvz)
  local status=0
  (cd "$folder" && "$@" "${arguments[@]}" < /dev/null > console 2>&1) || status=$?
  echo "$status" > "$folder/status"
}

# run_windows FOLDER MODE: run, with veldor.exe under Wine; the console's
# CR LF line ends read as line feeds.
run_windows() {
  run "$1" "$2" "$launcher" "$veldor_exe"
  sed -i 's/\r$//' "$1/console"
}

# differing LINUX WINDOWS: the names of the files that differ between the two
# runs' folders.
differing() {
  for file in status console OUT.ADV RES.TMP; do
    if [[ -e $1/$file || -e $2/$file ]] && ! cmp -s "$1/$file" "$2/$file"; then
      echo "$file"
    fi
  done
}

# compare SCRIPT...: compiles each script with both programs, in both modes,
# in folders of its own, and prints a line for every file that differs, with
# both runs' status and console. A Windows run that differs is made once more
# first: on a loaded machine a Wine process can fail to start, which is
# Wine's fault and not the program's; that is said on standard error, and
# only a difference that comes again is counted.
compare() {
  local linux windows files
  linux=$(mktemp -d "$work/linux-XXXXXX")
  windows=$(mktemp -d "$work/windows-XXXXXX")
  for script in "$@"; do
    cp "$script" "$linux/LESSON.TXT"
    cp "$script" "$windows/LESSON.TXT"
    for mode in standalone integrated; do
      run "$linux" "$mode" "$veldor"
      run_windows "$windows" "$mode"
      [[ -z $(differing "$linux" "$windows") ]] && continue
      echo "$(basename "$script"), $mode: the Windows run differed once (status $(cat "$windows/status")):" \
           "$(head -c 200 "$windows/console")" >&2
      run_windows "$windows" "$mode"
      files=$(differing "$linux" "$windows")
      [[ -z $files ]] && continue
      for file in $files; do
        echo "$(basename "$script"), $mode: $file differs (status $(cat "$linux/status") and" \
             "$(cat "$windows/status"); console: $(head -c 200 "$windows/console"))"
      done
    done
  done
}
export -f run run_windows differing compare
export work veldor launcher veldor_exe

# Each run waits mostly on Wine's server, so a few go side by side even on
# a machine of two cores.
scripts=$(find "$work/scripts" -type f | wc -l)
find "$work/scripts" -type f -print0 | xargs -0 -n 40 -P 4 bash -c 'compare "$@"' _ > "$work/differences"
differences=$(wc -l < "$work/differences")
cat "$work/differences"
echo "$scripts scripts compiled in both modes by both programs: $differences differences"
[[ $differences -eq 0 ]]
