#!/usr/bin/env bash
# Lays out every C++ source of the tree as .clang-format says, in place;
# scripts/lint.sh checks that nothing is left to do.
#
#   scripts/format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/clang-tools.sh
format="$(clang_tool clang-format)"
cxx_sources | xargs "$format" -i
