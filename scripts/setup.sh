#!/usr/bin/env bash
# Installs what a fresh machine lacks, and nothing else.
#   scripts/setup.sh            what building VELDOR needs (Debian packages)
#   scripts/setup.sh --test     also what its tests, sanitizers, fuzzer, manual
#                               pages and packages need: Debian packages, and
#                               the editor tools from the npm registry (npm ci
#                               in editors/vscode); neovim drives the
#                               editor server end to end; groff and man
#                               check the manual pages; emscripten builds
#                               the WebAssembly module, which headless
#                               chromium loads; zsh and fish check the shell
#                               completions, emacs-nox the Emacs mode
#   scripts/setup.sh --bench    also what the speed benchmark measures with
set -euo pipefail
cd "$(dirname "$0")/.."

# veldor-tool, built by default, reads and writes JSON; its graphs are
# checked by rendering them (graphviz, for the tests).
packages=(cmake make g++ nlohmann-json3-dev)
case "${1:-}" in
  --test)
    packages+=(libgtest-dev clang libclang-rt-dev graphviz neovim pandoc groff-base man-db lintian vim dpkg-dev file unzip)
    packages+=(zsh fish emacs-nox)
    # The WebAssembly build: Emscripten, acorn for its optimiser, and a
    # browser that loads the page's module.
    packages+=(emscripten node-acorn chromium)
    # npm comes with Debian's nodejs package as a package of its own, and
    # within other builds of nodejs.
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

# The grammar test and the extension packager, as the lock file pins them.
if [[ "${1:-}" == "--test" ]]; then
  tools=editors/vscode/node_modules
  if [[ ! -d $tools || editors/vscode/package-lock.json -nt $tools ]]; then
    echo "Installing the editor tools into $tools"
    (cd editors/vscode && npm ci --no-audit --no-fund --loglevel=error)
    touch "$tools"
  fi
fi
