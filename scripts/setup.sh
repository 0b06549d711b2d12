#!/usr/bin/env bash
# Installs what a fresh machine lacks, and nothing else.
#   scripts/setup.sh            what building VELDOR needs (Debian packages)
#   scripts/setup.sh --test     also what its tests, sanitizers, fuzzer, manual
#                               pages and packages need: Debian packages, and
#                               the editor tools from the npm registry (npm ci
#                               in editors/vscode); neovim drives the
#                               editor server end to end; groff and man
#                               check the manual pages; clang-format and
#                               clang-tidy check the sources; emscripten builds
#                               the WebAssembly module, which headless
#                               chromium loads, in a test of its own and in
#                               the playground's; zsh and fish check the shell
#                               completions, emacs-nox the Emacs mode;
#                               MinGW-w64 builds the Windows programs, and
#                               Wine runs them
#   scripts/setup.sh --web      what building and serving the playground
#                               needs: Emscripten, Node and the page's tools
#                               from the npm registry (npm ci in web/playground)
#   scripts/setup.sh --bench    also what the speed benchmark measures with
set -euo pipefail
cd "$(dirname "$0")/.."

# veldor-tool, built by default, reads and writes JSON; its graphs are
# checked by rendering them (graphviz, for the tests).
packages=(cmake make g++ nlohmann-json3-dev)
case "${1:-}" in
  --test)
    packages+=(libgtest-dev clang libclang-rt-dev clang-format clang-tidy graphviz neovim pandoc groff-base man-db lintian vim dpkg-dev file unzip)
    packages+=(zsh fish emacs-nox)
    # The WebAssembly build: Emscripten, acorn for its optimiser, and a
    # browser that loads the page's module.
    packages+=(emscripten node-acorn chromium)
    # The Windows build: its compiler, GoogleTest's sources to build for it,
    # and Wine with its 64-bit loader; zipinfo (in unzip) reads the .vsix.
    packages+=(g++-mingw-w64-x86-64-posix googletest wine64)
    # npm comes with Debian's nodejs package as a package of its own, and
    # within other builds of nodejs.
    command -v npm > /dev/null || packages+=(nodejs npm)
    ;;
  --web)
    # The WebAssembly build: Emscripten, and acorn for its optimiser; the
    # page is served by Python's own HTTP server.
    packages+=(emscripten node-acorn python3)
    command -v npm > /dev/null || packages+=(nodejs npm)
    ;;
  --bench) packages+=(valgrind time strace) ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm_tools DIR: the tools of DIR from the npm registry, as its lock file
# pins them, unless they are installed already. No browser is downloaded:
# the playground's test drives Debian's Chromium.
npm_tools() {
  local tools="$1/node_modules"
  if [[ ! -d $tools || $1/package-lock.json -nt $tools ]]; then
    echo "Installing the tools of $1 into $tools"
    (cd "$1" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    touch "$tools"
  fi
}
# The grammar test and the extension packager; the playground's bundler,
# editor and Graphviz, and the browser driver of its test.
case "${1:-}" in
  --test) npm_tools editors/vscode; npm_tools web/playground ;;
  --web) npm_tools web/playground ;;
esac
