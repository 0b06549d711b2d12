#!/usr/bin/env bash
# Builds VELDOR where needed and compiles the bundled example, examples/lesson.txt,
# into build/lesson.adv.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset example
