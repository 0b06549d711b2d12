#!/usr/bin/env bash
# CI step: packages VELDOR from a configured build directory and checks the
# packages as a user would meet them. Builds the Debian package and the
# tarball with CPack, runs lintian on the package (any error or warning fails
# the step), unpacks the package into a scratch folder with dpkg-deb -x and
# compiles examples/lesson.txt with the unpacked veldor, then packages the VS
# Code extension as a .vsix and runs its test on the unpacked .vsix with the
# unpacked veldor-tool. Prints one line; the details go to
# BUILD_DIR/package.log.
#
#   scripts/package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ne 1 ]]; then
  echo "usage: scripts/package.sh BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
log="$build/package.log"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
: > "$log"

fail() {
  tail -n 40 "$log"
  echo "Packaging failed: $1 (log: $log)"
  exit 1
}

cmake --build "$build" >> "$log" 2>&1 || fail "the build"
(cd "$build" && cpack -G "DEB;TGZ") >> "$log" 2>&1 || fail "cpack"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$(ls "$build"/veldor_"$version"_*.deb)"
tarball="$build/veldor-$version-Linux.tar.gz"

# Infos are shown too; cmake/Packaging.cmake gives the reason for each one
# left. lintian warns when run as root, as CI is: that note is not about the
# package.
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" > "$scratch/lintian.txt" 2>&1 \
  || lintian_status=$?
grep -v 'root privileges' "$scratch/lintian.txt" >> "$log" || true
(( lintian_status == 0 )) || fail "lintian on $(basename "$deb")"
infos="$(grep -c '^I: ' "$scratch/lintian.txt" || true)"

dpkg-deb -x "$deb" "$scratch/root" >> "$log" 2>&1 || fail "dpkg-deb -x"
[[ -f "$scratch/root/usr/share/man/man1/veldor.1.gz" ]] || fail "the package holds no veldor(1)"
summary="$(cd "$scratch" && root/usr/bin/veldor "$OLDPWD/examples/lesson.txt" lesson.adv)" \
  || fail "the unpacked veldor on examples/lesson.txt"
echo "$summary" >> "$log"
bytes="$(sed -n 's/^Total length (bytes) : //p' <<< "$summary")"
labels="$(sed -n 's/^Number of labels : //p' <<< "$summary")"

# The extension, staged with the licence that vsce wants beside the manifest
# and with the packages it runs on (the language client and what that needs),
# but without the test and packaging tools: vsce ships the staged
# node_modules that the manifest's dependencies call for.
extension="$scratch/vscode"
mkdir "$extension" "$scratch/vsix"
tar -C editors/vscode --exclude=node_modules -cf - . | tar -C "$extension" -xf -
cp LICENSE "$extension/"
runtime="$(cd editors/vscode && npm ls --omit=dev --all --parseable 2>> "$log")" \
  || fail "npm ls: the extension's packages are not installed (scripts/setup.sh --test)"
while IFS= read -r package; do
  package="${package#"$PWD/editors/vscode"}"
  [[ -n $package ]] || continue
  # A package nested in another may come before or after it: merge.
  mkdir -p "$extension$package"
  cp -R "editors/vscode$package/." "$extension$package/"
done <<< "$runtime"
(cd "$extension" && "$OLDPWD/editors/vscode/node_modules/.bin/vsce" package \
  --allow-missing-repository --out "$scratch/vsix/") >> "$log" 2>&1 \
  || fail "vsce package"
vsix="$(ls "$scratch"/vsix/*.vsix)"
# The packaged extension on its own, as VS Code unpacks it: its language
# client loads from what the .vsix holds and starts the unpacked veldor-tool.
unzip -q "$vsix" -d "$scratch/vsix/unpacked" >> "$log" 2>&1 || fail "unzip of the .vsix"
cp -R editors/vscode/test "$scratch/vsix/unpacked/extension/"
VELDOR_TOOL="$scratch/root/usr/bin/veldor-tool" \
  node --test "$scratch/vsix/unpacked/extension/test/extension.test.js" >> "$log" 2>&1 \
  || fail "the packaged extension's test"
mv -f "$vsix" "$build/"

echo "Packaging: $(basename "$deb") (lintian: no error or warning, $infos infos)," \
     "$(basename "$tarball"), $(basename "$vsix") (its test passed unpacked, with the unpacked veldor-tool);" \
     "the unpacked veldor compiled" \
     "examples/lesson.txt: $bytes bytes, $labels labels"
