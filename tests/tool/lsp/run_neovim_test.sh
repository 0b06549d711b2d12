#!/bin/sh
# Runs the Neovim end-to-end test of the editor server; skips (status 77)
# where Neovim is not installed.
#   run_neovim_test.sh <veldor-tool> <fixture> <lua script> [<launcher>]
# The launcher, when given, starts the server (Wine, for veldor-tool.exe).
# No swap file (-n): the native and the Windows runs open the one fixture at
# the same time, and a swap file would stop the second.
if ! command -v nvim > /dev/null 2>&1; then
  echo "nvim not found: the editor test is skipped"
  exit 77
fi
VELDOR_TOOL="$1" VELDOR_FIXTURE="$2" VELDOR_TOOL_LAUNCHER="${4:-}" exec nvim --headless --clean -n -c "luafile $3"
