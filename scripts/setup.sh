#!/usr/bin/env bash
# Installs the Debian packages that a fresh machine lacks, and nothing else.
#   scripts/setup.sh            what building VELDOR needs
#   scripts/setup.sh --test     also what its tests, sanitizers and fuzzer need
#                               (neovim drives the editor server end to end)
set -euo pipefail

packages=(cmake make g++ nlohmann-json3-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev clang libclang-rt-dev neovim)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
