#!/usr/bin/env bash
# The speed benchmark: veldor beside the cost of merely reading the script
# (wc -l), of reading and echoing it (cat through a pipe) and of starting a
# process at all (/bin/true). Prints the results as a table and writes it to
# bench/RESULTS.md, and into the Benchmark section of CONTRIBUTING.md.
#
#   bench/speed.sh [BUILD_DIR [RESULTS_FILE]]      (default: build, bench/RESULTS.md)
#
# BUILD_DIR is a built release preset (scripts/bench.sh builds it first).
# Instruction counts need valgrind and peak memory GNU time (/usr/bin/time):
# `scripts/setup.sh --bench` installs both; without them those rows are left
# out. VELDOR_BENCH_RUNS sets the timed runs of each pair on the 100 MB
# script (default 11); the pairs of short runs, whose times vary more from run
# to run, are timed ten times as often.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
results=$(realpath -m "${2:-$here/RESULTS.md}")
runs=${VELDOR_BENCH_RUNS:-11}
short_runs=$(( 10 * runs ))

veldor=$build/veldor
tool=$build/veldor-tool
timer=$build/bench/veldor_pair_timer
work=$build/bench/speed
for program in "$veldor" "$timer" "$build/bench/veldor_speed_cases"; do
  [[ -x $program ]] || { echo "$program not found: build the release preset first" >&2; exit 1; }
done

load=$(cut -d ' ' -f 1-3 /proc/loadavg 2> /dev/null || echo unknown)  # wall times depend on it
mkdir -p "$work"
cd "$work"  # RES.TMP and the AdventureFiles land here
"$build/bench/veldor_speed_cases" .
"$veldor" largest.txt largest.adv KoTvz  # the AdventureFile that decompile reads

kilobytes() { echo $(( ($(stat -c %s "$1") + 500) / 1000 )); }
remarks_mb=$(( ($(stat -c %s remarks.txt) + 500000) / 1000000 ))
largest_kb=$(kilobytes largest.txt)
adventure_bytes=$(stat -c %s largest.adv)

# Milliseconds, with two decimals below 10.
milliseconds() { awk -v t="$1" 'BEGIN { printf(t < 10 ? "%.2f ms" : "%.0f ms", t) }'; }

# A ratio and whether it is within the goal: "2.31x no".
ratio() {
  awk -v r="$1" -v goal="$2" \
    'BEGIN { printf("%.2fx %s", r, goal == "" ? "" : (r <= goal ? "yes" : "no")) }'
}

time_rows=()
# time_row RUNS CASE YARDSTICK_NAME GOAL [--pipe] -- COMMAND... -- YARDSTICK...
time_row() {
  local count=$1 label=$2 yardstick=$3 goal=$4
  shift 4
  local timed verdict
  # The two medians, and the median of the rounds' ratios.
  read -r -a timed <<< "$("$timer" "$count" "$@")"
  read -r -a verdict <<< "$(ratio "${timed[2]}" "$goal")"
  time_rows+=("| $label | $(milliseconds "${timed[0]}") | $yardstick $(milliseconds "${timed[1]}") | ${verdict[0]} | ${goal:+${goal}x} | ${verdict[1]:-} |")
}

# A veldor-tool row, timed as a short run, or a note while veldor-tool lacks
# the command (tool_row CASE YARDSTICK_NAME GOAL -- TOOL COMMAND ...).
tool_row() {
  local label=$1 command=$6
  if [[ -x $tool ]] && "$tool" help "$command" > /dev/null 2>&1; then
    time_row "$short_runs" "$@"
  else
    time_rows+=("| $label | \`veldor-tool $command\` not built | | | ${3}x | |")
  fi
}

time_row "$runs" "integrated mode, ${remarks_mb} MB script of remarks and blank lines (CR LF)" '`wc -l`' 1.5 \
  -- "$veldor" remarks.txt remarks.adv KoTvz -- wc -l remarks.txt
time_row "$runs" "standalone mode, the same script, echo through a pipe" '`cat` through a pipe' 1.2 --pipe \
  -- "$veldor" remarks.txt remarks.adv -- cat remarks.txt
time_row "$short_runs" "the largest script that fits (${largest_kb} KB of script, ${adventure_bytes}-byte AdventureFile), integrated mode" \
  '`/bin/true`' 1.5 -- "$veldor" largest.txt largest.adv KoTvz -- /bin/true
time_row "$short_runs" "an empty script, integrated mode" '`/bin/true`' "" -- "$veldor" empty.txt empty.adv KoTvz -- /bin/true
tool_row '`veldor-tool check` on the largest script' '`veldor`, integrated mode,' 2 \
  -- "$tool" check largest.txt -- "$veldor" largest.txt largest.adv KoTvz
tool_row '`veldor-tool list` on the largest script' '`veldor`, standalone mode,' 2 \
  -- "$tool" list largest.txt -- "$veldor" largest.txt largest.adv
tool_row '`veldor-tool decompile` on its AdventureFile' '`veldor` on the largest script' 2 \
  -- "$tool" decompile largest.adv -- "$veldor" largest.txt largest.adv KoTvz

count_rows=()
if command -v valgrind > /dev/null; then
  # Instructions executed, from the loader's first to the exit.
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 > /dev/null |
      awk '/Collected :/ { print $NF }'
  }
  # count_row RUN GOAL_IN_MILLIONS COMMAND...
  count_row() {
    local label=$1 goal=$2
    shift 2
    local count
    count=$(instructions "$@")
    count_rows+=("$(awk -v l="$label" -v c="$count" -v g="$goal" 'BEGIN {
      printf("| %s | %.2f M | %s | %s |", l, c / 1e6, g == "" ? "" : g " M",
             g == "" ? "" : (c <= g * 1e6 ? "yes" : "no")) }')")
  }
  count_row "the largest script, integrated mode" 2.5 "$veldor" largest.txt largest.adv KoTvz
  count_row "an empty script, integrated mode" 0.25 "$veldor" empty.txt empty.adv KoTvz
  count_row '`/bin/true`' "" /bin/true
fi

memory_rows=()
if [[ -x /usr/bin/time ]]; then
  # memory_row RUN GOAL_IN_MB COMMAND... (with --pipe first: output into a pipe)
  memory_row() {
    local label=$1 goal=$2 kib
    shift 2
    if [[ $1 == --pipe ]]; then
      shift
      /usr/bin/time -f %M -o peak.kib "$@" | cat > /dev/null
    else
      /usr/bin/time -f %M -o peak.kib "$@" > /dev/null
    fi
    kib=$(tail -n 1 peak.kib)
    memory_rows+=("$(awk -v l="$label" -v k="$kib" -v g="$goal" 'BEGIN {
      mb = k * 1024 / 1e6
      printf("| %s | %.2f MB | %s | %s |", l, mb, g == "" ? "" : g " MB",
             g == "" ? "" : (mb <= g ? "yes" : "no")) }')")
  }
  memory_row "integrated mode, ${remarks_mb} MB script" 2.5 "$veldor" remarks.txt remarks.adv KoTvz
  memory_row "standalone mode, ${remarks_mb} MB script, echo through a pipe" 2.5 --pipe \
    "$veldor" remarks.txt remarks.adv
  memory_row "the largest script, integrated mode" 2.5 "$veldor" largest.txt largest.adv KoTvz
  memory_row "an empty script, integrated mode" 2.5 "$veldor" empty.txt empty.adv KoTvz
  memory_row '`/bin/true`' "" /bin/true
fi

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2> /dev/null; }
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake 2> /dev/null | head -n 2 | paste -sd ' ')
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)

{
  echo "# Speed benchmark"
  echo
  echo "Measured on $(date -u +%Y-%m-%d) on ${cpu:-an unknown CPU}, $(nproc --all) cores, $(uname -sm),"
  echo "load average $load when the runs began;"
  echo "build type $(cache_value CMAKE_BUILD_TYPE), release link $(cache_value VELDOR_RELEASE_LINK), ${compiler:-unknown compiler}."
  echo "Written by \`bench/speed.sh\` (\`scripts/bench.sh\` sets up, builds and runs it)."
  echo
  echo "Wall time: the median of $runs runs of each on the ${remarks_mb} MB script, and of"
  echo "$short_runs of each short one, taken in turn with its yardstick's, both kept"
  echo "to one CPU (with the pipe's reader, where there is one). The ratio is the"
  echo "median of the rounds' own ratios, each round timing the pair back to back,"
  echo "so that it holds while the machine's speed drifts."
  echo
  echo "| Case | VELDOR | Yardstick | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${time_rows[@]}"
  if [[ ${#count_rows[@]} -gt 0 ]]; then
    echo
    echo "Instructions executed (callgrind, total Ir, from the loader's first to the exit):"
    echo
    echo "| Run | Instructions | Goal | Met |"
    echo "|---|---|---|---|"
    printf '%s\n' "${count_rows[@]}"
  fi
  if [[ ${#memory_rows[@]} -gt 0 ]]; then
    echo
    echo "Peak memory (maximum resident set size, GNU time):"
    echo
    echo "| Run | Peak | Goal | Met |"
    echo "|---|---|---|---|"
    printf '%s\n' "${memory_rows[@]}"
  fi
} > "$results"
cat "$results"

# CONTRIBUTING.md shows the latest results, between its two markers.
readme=$here/../CONTRIBUTING.md
if [[ $results == "$here/RESULTS.md" ]] && grep -q '^<!-- BEGIN benchmark results' "$readme"; then
  awk -v results="$results" '
    /^<!-- BEGIN benchmark results/ {
      print
      while ((getline line < results) > 0) if (line !~ /^# /) print line
      print ""
      skip = 1
      next
    }
    /^<!-- END benchmark results/ { skip = 0 }
    !skip' "$readme" > "$readme.new"
  mv "$readme.new" "$readme"
fi
