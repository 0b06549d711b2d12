#!/usr/bin/env bash
# The speed benchmark: veldor beside the cost of merely starting a process
# (/bin/true), reading a script (wc -l) and echoing it (cat through a pipe),
# and beside its floors, the least programs that do a run's work without
# compiling: its file work (the same system calls as veldor's, checked with
# strace), a line reader of remarks and an echo. Prints the results as
# tables and writes them to bench/RESULTS.md, and into the Benchmark section of
# CONTRIBUTING.md.
#
#   bench/speed.sh [BUILD_DIR [RESULTS_FILE]]      (default: build, bench/RESULTS.md)
#
# BUILD_DIR is a built release preset (scripts/bench.sh builds it first).
# Instruction counts need valgrind and the system call counts strace:
# `scripts/setup.sh --bench` installs them; without one, its rows are left
# out. Peak memory is the kernel's high-water mark of the resident set, read
# as each run exits (`veldor_peak_memory`), to the page. VELDOR_BENCH_RUNS sets the timed runs
# of each pair on the 100 MB scripts (default 11); the pairs of short runs,
# whose times vary more from run to run, are timed ten times as often.
# VELDOR_BENCH_CPU names the CPU the pairs run on (default: the last one).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
results=$(realpath -m "${2:-$here/RESULTS.md}")
runs=${VELDOR_BENCH_RUNS:-11}
short_runs=$(( 10 * runs ))
cpu=${VELDOR_BENCH_CPU:-$(( $(nproc) - 1 ))}

veldor=$build/veldor
tool=$build/veldor-tool
timer=$build/bench/veldor_pair_timer
file_work=$build/bench/veldor_file_work
line_floor=$build/bench/veldor_line_floor
echo_floor=$build/bench/veldor_echo_floor
peak_memory=$build/bench/veldor_peak_memory
work=$build/bench/speed
for program in "$veldor" "$timer" "$build/bench/veldor_speed_cases" "$file_work" "$line_floor" \
  "$echo_floor" "$peak_memory"; do
  [[ -x $program ]] || { echo "$program not found: build the release preset first" >&2; exit 1; }
done
pin=()
command -v taskset > /dev/null && pin=(taskset -c "$cpu")

load=$(cut -d ' ' -f 1-3 /proc/loadavg 2> /dev/null || echo unknown)  # wall times depend on it
mkdir -p "$work"
cd "$work"  # RES.TMP and the AdventureFiles land here
"$build/bench/veldor_speed_cases" .
"$veldor" largest.txt largest.adv KoTvz  # the AdventureFile that decompile reads

kilobytes() { echo $(( ($(stat -c %s "$1") + 500) / 1000 )); }
remarks_mb=$(( ($(stat -c %s remarks.txt) + 500000) / 1000000 ))
largest_kb=$(kilobytes largest.txt)
lesson_kb=$(kilobytes largest-lesson.txt)
adventure_bytes=$(stat -c %s largest.adv)
# Milliseconds, with two decimals below 10.
milliseconds() { awk -v t="$1" 'BEGIN { printf(t < 10 ? "%.2f ms" : "%.0f ms", t) }'; }

# Whether a figure is within its goal: "yes", "no", or nothing without a goal.
met() { awk -v r="$1" -v goal="$2" 'BEGIN { if (goal != "") print (r <= goal ? "yes" : "no") }'; }

# pair RUNS [--pipe] -- COMMAND... -- YARDSTICK...: the two medians and the
# median of the rounds' ratios, on the one CPU.
pair() { "${pin[@]}" "$timer" "$@"; }

time_rows=()
# time_row RUNS CASE BASELINE_NAME FLOOR_NAME GOAL_ON GOAL [--pipe] -- COMMAND... -- BASELINE... -- FLOOR...
# GOAL_ON says which ratio the goal is for: "baseline" or "floor".
time_row() {
  local count=$1 label=$2 baseline_name=$3 floor_name=$4 goal_on=$5 goal=$6
  shift 6
  local pipe=()
  if [[ $1 == --pipe ]]; then pipe=(--pipe); shift; fi
  shift  # --
  local command=() baseline=() floor=()
  while [[ $1 != -- ]]; do command+=("$1"); shift; done
  shift
  while [[ $# -gt 0 && $1 != -- ]]; do baseline+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  floor=("$@")
  local to_baseline to_floor=() ratio
  read -r -a to_baseline <<< "$(pair "$count" "${pipe[@]}" -- "${command[@]}" -- "${baseline[@]}")"
  if [[ ${#floor[@]} -gt 0 ]]; then
    read -r -a to_floor <<< "$(pair "$count" "${pipe[@]}" -- "${command[@]}" -- "${floor[@]}")"
  fi
  if [[ $goal_on == floor ]]; then ratio=${to_floor[2]}; else ratio=${to_baseline[2]}; fi
  local floor_cells="| |"
  [[ ${#to_floor[@]} -gt 0 ]] &&
    floor_cells="| $floor_name $(milliseconds "${to_floor[1]}") | $(printf '%.2fx' "${to_floor[2]}") |"
  time_rows+=("| $label | $(milliseconds "${to_baseline[0]}") | $baseline_name $(milliseconds "${to_baseline[1]}") | $(printf '%.2fx' "${to_baseline[2]}") $floor_cells ${goal:+${goal}x to the ${goal_on}} | $(met "$ratio" "$goal") |")
}

floor_rows=()
# floor_row CASE FLOOR_NAME BASELINE_NAME GOAL [--pipe] -- FLOOR... -- BASELINE...
floor_row() {
  local label=$1 floor_name=$2 baseline_name=$3 goal=$4
  shift 4
  local timed
  read -r -a timed <<< "$(pair "$runs" "$@")"
  floor_rows+=("| $label | $floor_name $(milliseconds "${timed[0]}") | $baseline_name $(milliseconds "${timed[1]}") | $(printf '%.2fx' "${timed[2]}") | ${goal}x | $(met "${timed[2]}" "$goal") |")
}

# A veldor-tool row, timed as a short run beside veldor, or a note while
# veldor-tool lacks the command (tool_row CASE YARDSTICK_NAME -- TOOL COMMAND ... -- VELDOR ...).
tool_rows=()
tool_row() {
  local label=$1 yardstick=$2 command=$5
  shift 2
  if [[ -x $tool ]] && "$tool" help "$command" > /dev/null 2>&1; then
    local timed
    read -r -a timed <<< "$(pair "$short_runs" "$@")"
    tool_rows+=("| $label | $(milliseconds "${timed[0]}") | $yardstick $(milliseconds "${timed[1]}") | $(printf '%.2fx' "${timed[2]}") | 1.5x | $(met "${timed[2]}" 1.5) |")
  else
    tool_rows+=("| $label | \`veldor-tool $command\` not built | | | 1.5x | |")
  fi
}

integrated=(KoTvz)
time_row "$short_runs" "an empty script, integrated mode" '`/bin/true`' 'file work' baseline 1.1 \
  -- "$veldor" empty.txt empty.adv "${integrated[@]}" -- /bin/true \
  -- "$file_work" 0 empty.txt empty.adv "${integrated[@]}"
time_row "$short_runs" "the largest script (${largest_kb} KB, a random mix, ${adventure_bytes}-byte AdventureFile), integrated mode" \
  '`/bin/true`' 'file work' baseline 1.5 \
  -- "$veldor" largest.txt largest.adv "${integrated[@]}" -- /bin/true \
  -- "$file_work" "$adventure_bytes" largest.txt largest.adv "${integrated[@]}"
time_row "$short_runs" "the largest script, standalone mode, echo through a pipe" \
  '`/bin/true`' 'file work' baseline 1.5 --pipe \
  -- "$veldor" largest.txt largest.adv -- /bin/true \
  -- "$file_work" "$adventure_bytes" largest.txt largest.adv
time_row "$runs" "integrated mode, ${remarks_mb} MB script of remarks in random words (CR LF)" \
  '`wc -l`' 'line reader floor' floor 1.15 \
  -- "$veldor" remarks.txt remarks.adv "${integrated[@]}" -- wc -l remarks.txt -- "$line_floor" remarks.txt
time_row "$runs" "standalone mode, the same script, echo through a pipe" \
  '`cat` through a pipe' 'echo floor' floor 1.15 --pipe \
  -- "$veldor" remarks.txt remarks.adv -- cat remarks.txt -- "$echo_floor" remarks.txt
# The earlier benchmark's scripts, for comparison with its results.
time_row "$short_runs" "earlier data: the largest lesson script (${lesson_kb} KB, half of it long PRINTs), integrated mode" \
  '`/bin/true`' '' baseline "" \
  -- "$veldor" largest-lesson.txt largest-lesson.adv "${integrated[@]}" -- /bin/true
time_row "$runs" "earlier data: ${remarks_mb} MB of six remark lines in a cycle, integrated mode" \
  '`wc -l`' 'line reader floor' floor "" \
  -- "$veldor" remarks-cycle.txt remarks-cycle.adv "${integrated[@]}" -- wc -l remarks-cycle.txt \
  -- "$line_floor" remarks-cycle.txt

floor_row "line reader floor, ${remarks_mb} MB of remarks" 'floor' '`wc -l`' 1.13 \
  -- "$line_floor" remarks.txt -- wc -l remarks.txt
floor_row "echo floor, the same script, through a pipe" 'floor' '`cat`' 1.25 --pipe \
  -- "$echo_floor" remarks.txt -- cat remarks.txt

tool_row '`veldor-tool check` on the largest script' '`veldor`, integrated mode,' \
  -- "$tool" check largest.txt -- "$veldor" largest.txt largest.adv KoTvz
tool_row '`veldor-tool list` on the largest script' '`veldor`, standalone mode,' \
  -- "$tool" list largest.txt -- "$veldor" largest.txt largest.adv
tool_row '`veldor-tool decompile` on its AdventureFile' '`veldor` on the largest script' \
  -- "$tool" decompile largest.adv -- "$veldor" largest.txt largest.adv KoTvz

call_rows=()
if command -v strace > /dev/null; then
  # System calls made, from the exec to the exit.
  calls() { strace -f -c -o calls.txt "$@" > /dev/null && awk '$NF == "total" { print $4 }' calls.txt; }
  # call_row RUN VELDOR_ARGS... -- FILE_WORK_ARGS...
  call_row() {
    local label=$1 ours=() theirs=()
    shift
    while [[ $1 != -- ]]; do ours+=("$1"); shift; done
    shift
    theirs=("$@")
    local a b
    a=$(calls "$veldor" "${ours[@]}")
    b=$(calls "$file_work" "${theirs[@]}")
    call_rows+=("| $label | $a | $b | $([[ $a == "$b" ]] && echo yes || echo no) |")
  }
  call_row "an empty script, integrated mode" empty.txt empty.adv KoTvz -- 0 empty.txt empty.adv KoTvz
  call_row "the largest script, integrated mode" largest.txt largest.adv KoTvz \
    -- "$adventure_bytes" largest.txt largest.adv KoTvz
  call_row "the largest script, standalone mode" largest.txt largest.adv \
    -- "$adventure_bytes" largest.txt largest.adv
fi

count_rows=()
if command -v valgrind > /dev/null; then
  # Instructions executed, from the first to the exit.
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
      printf("| %s | %.3f M | %s | %s |", l, c / 1e6, g == "" ? "" : g " M",
             g == "" ? "" : (c <= g * 1e6 ? "yes" : "no")) }')")
  }
  count_row "an empty script, integrated mode" 0.06 "$veldor" empty.txt empty.adv KoTvz
  count_row "the largest script, integrated mode" 1.2 "$veldor" largest.txt largest.adv KoTvz
  count_row "the largest script, standalone mode" 1.2 "$veldor" largest.txt largest.adv
  count_row "its file work, integrated mode" "" "$file_work" "$adventure_bytes" largest.txt largest.adv KoTvz
  count_row "the largest lesson script (earlier data), integrated mode" "" \
    "$veldor" largest-lesson.txt largest-lesson.adv KoTvz
  count_row "${remarks_mb} MB of remarks, integrated mode" "" "$veldor" remarks.txt remarks.adv KoTvz
  count_row "the line reader floor on it" "" "$line_floor" remarks.txt
  count_row '`/bin/true`' "" /bin/true
fi

memory_rows=()
# peak [--pipe] COMMAND...: the peak resident set in KiB.
peak() {
  if [[ $1 == --pipe ]]; then
    shift
    "$peak_memory" peak.kib "$@" | cat > /dev/null
  else
    "$peak_memory" peak.kib "$@" > /dev/null
  fi
  tail -n 1 peak.kib
}
# memory_row RUN GOAL_IN_MB KIB
memory_row() {
  memory_rows+=("$(awk -v l="$1" -v g="$2" -v k="$3" 'BEGIN {
    mb = k * 1024 / 1e6
    printf("| %s | %.2f MB | %s | %s |", l, mb, g == "" ? "" : g " MB",
           g == "" ? "" : (mb <= g ? "yes" : "no")) }')")
}
empty_kib=$(peak "$veldor" empty.txt empty.adv KoTvz)
remarks_kib=$(peak "$veldor" remarks.txt remarks.adv KoTvz)
memory_row "an empty script, integrated mode" 1.5 "$empty_kib"
memory_row "the largest script, integrated mode" 1.5 "$(peak "$veldor" largest.txt largest.adv KoTvz)"
memory_row "integrated mode, ${remarks_mb} MB script" 1.5 "$remarks_kib"
memory_row "standalone mode, ${remarks_mb} MB script, echo through a pipe" 1.5 \
  "$(peak --pipe "$veldor" remarks.txt remarks.adv)"
memory_row '`/bin/true`' "" "$(peak /bin/true)"
above=$(( remarks_kib - empty_kib ))
memory_rows+=("| the ${remarks_mb} MB run above the empty one | ${above} KiB | 64 KiB | $( (( above <= 64 )) && echo yes || echo no) |")

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2> /dev/null; }
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake 2> /dev/null | head -n 2 | paste -sd ' ')
cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)

{
  echo "# Speed benchmark"
  echo
  echo "Measured on $(date -u +%Y-%m-%d) on ${cpu_model:-an unknown CPU}, $(nproc --all) cores, $(uname -sm),"
  echo "load average $load when the runs began;"
  echo "build type $(cache_value CMAKE_BUILD_TYPE), release link $(cache_value VELDOR_RELEASE_LINK), ${compiler:-unknown compiler}."
  echo "Written by \`bench/speed.sh\` (\`scripts/bench.sh\` sets up, builds and runs it)."
  echo
  echo "Wall time: the median of $runs runs of each on the ${remarks_mb} MB scripts, and of"
  echo "$short_runs of each short one, taken in turn with its yardstick's, both kept"
  echo "to CPU $cpu (with the pipe's reader, where there is one). A ratio is the"
  echo "median of the rounds' own ratios, each round timing the pair back to back,"
  echo "so that it holds while the machine's speed drifts. Each case is timed"
  echo "twice: beside the common command and beside its floor, a plain C program"
  echo "linked statically (\`bench/floors/\`) that does the run's file work, reads"
  echo "the lines of remarks or echoes them, and compiles nothing. VELDOR and"
  echo "the floors pass over remarks and echo them with SSE2 alone, the amd64"
  echo "baseline, on every CPU: none of them picks code by the CPU it runs on,"
  echo "but for the C library's memchr in VELDOR's search for a Ctrl-Z."
  echo
  echo "| Case | VELDOR | Beside | Ratio | Floor | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${time_rows[@]}"
  echo
  echo "The floors themselves:"
  echo
  echo "| Floor | Time | Beside | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${floor_rows[@]}"
  echo
  echo "| Case | VELDOR-TOOL | Beside | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${tool_rows[@]}"
  if [[ ${#call_rows[@]} -gt 0 ]]; then
    echo
    echo "System calls (strace -c), VELDOR's and its file-work floor's for the same run:"
    echo
    echo "| Run | VELDOR | File work | Same |"
    echo "|---|---|---|---|"
    printf '%s\n' "${call_rows[@]}"
  fi
  if [[ ${#count_rows[@]} -gt 0 ]]; then
    echo
    echo "Instructions executed (callgrind, total Ir, from the first to the exit):"
    echo
    echo "| Run | Instructions | Goal | Met |"
    echo "|---|---|---|---|"
    printf '%s\n' "${count_rows[@]}"
  fi
  if [[ ${#memory_rows[@]} -gt 0 ]]; then
    echo
    echo "Peak memory (the high-water mark of the resident set, VmHWM, as each run exits):"
    echo
    echo "| Run | Peak | Goal | Met |"
    echo "|---|---|---|---|"
    printf '%s\n' "${memory_rows[@]}"
  fi
  echo
  echo "The data: the ${remarks_mb} MB script holds lines of \`; \` and 2 to 14 words of a"
  echo "vocabulary of 5,000 random words of 1 to 9 letters and digits, a tenth of"
  echo "them blank, indented by 0, 2, 4 or 8 spaces, CR LF, ending in \`EOF\` (seed"
  echo "$(sed -n 's/.*kRemarkSeed = \([0-9]*\);/\1/p' "$here/script_mix.h")). The largest script is ${largest_kb} KB."
  echo
  cat largest.histogram.md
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
