#!/usr/bin/env bash
# Runs the Windows programs of a build under Wine, with one prefix of their
# own in the build folder.
#   scripts/wine.sh WINEDIR PREFIX start          makes the prefix and starts
#                                                 a persistent wineserver
#   scripts/wine.sh WINEDIR PREFIX run PROGRAM..  runs PROGRAM under Wine
#   scripts/wine.sh WINEDIR PREFIX stop           ends the wineserver
# WINEDIR holds Wine's wine64 loader and wineserver (Debian puts neither on
# PATH). A wineserver inherits the standard streams of whoever starts it and
# keeps them open: started by a test, it would hold CTest's output pipe, and
# every test would wait for it to go away. So it is started here, with all
# three streams detached, before any program runs.
set -euo pipefail
wine_dir="$1" prefix="$2" action="$3"
shift 3
export WINEPREFIX="$prefix" WINEDEBUG=-all
# Wine hands names and arguments on through the Unix locale: under C, a
# Windows program could not open Übung.txt.
export LC_ALL=C.UTF-8

start() {
  mkdir -p "$prefix"
  (
    flock 9
    # Exit status 2: a wineserver for this prefix is already up.
    # Neither the server nor the processes that wineboot leaves behind
    # may hold the lock.
    "$wine_dir/wineserver" -p < /dev/null > /dev/null 2>&1 9>&- || true
    if [[ ! -f $prefix/system.reg ]]; then
      "$wine_dir/wine64" wineboot < /dev/null > /dev/null 2>&1 9>&-
    fi
  ) 9> "$prefix.lock"
}

case "$action" in
  start) start ;;
  run)
    start
    exec "$wine_dir/wine64" "$@"
    ;;
  stop)
    if [[ -d $prefix ]]; then "$wine_dir/wineserver" -k < /dev/null > /dev/null 2>&1 || true; fi
    ;;
  *) echo "usage: $0 WINEDIR PREFIX start|run PROGRAM...|stop" >&2; exit 2 ;;
esac
