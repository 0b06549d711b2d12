#!/usr/bin/env bash
# Installs the Debian packages that a fresh machine lacks, and nothing else.
#   scripts/setup.sh            what building VELDOR needs
#   scripts/setup.sh --test     also what its tests, sanitizers and fuzzer need
#   scripts/setup.sh --bench    also what the speed benchmark measures with
set -euo pipefail

# veldor-tool, built by default, reads and writes JSON; its graphs are
# checked by rendering them.
packages=(cmake make g++ nlohmann-json3-dev)
case "${1:-}" in
  --test) packages+=(libgtest-dev clang libclang-rt-dev graphviz) ;;
  --bench) packages+=(valgrind time) ;;
esac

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
