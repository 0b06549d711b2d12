#!/usr/bin/env bash
# Builds the release preset and runs the speed benchmark, which writes
# bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --bench
cmake --workflow --preset bench
