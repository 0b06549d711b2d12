#!/usr/bin/env bash
# Builds the playground, VELDOR's page for trying the language in a browser,
# and serves it on this machine alone:
#   scripts/playground.sh [PORT]    (8000 by default)
# It prints the address to open, http://127.0.0.1:PORT/, on a line of its
# own. The page is static files in build-web/site/, which any static host can
# serve as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"
[[ $port =~ ^[0-9]+$ ]] || { echo "usage: scripts/playground.sh [PORT]" >&2; exit 2; }

scripts/setup.sh --web
cmake --preset web > /dev/null
cmake --build --preset web --target playground
echo "Serving the playground; stop it with Ctrl-C. Open:"
echo "http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
