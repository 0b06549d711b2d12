#!/usr/bin/env bash
# CI step: packages VELDOR from a configured build directory and checks the
# packages as a user would meet them. Builds the Debian package and the
# tarball with CPack, runs lintian on the package (any error or warning fails
# the step), unpacks the package into a scratch folder with dpkg-deb -x and
# compiles examples/lesson.txt with the unpacked veldor, then packages the VS
# Code extension as a .vsix and runs its test on the unpacked .vsix with the
# unpacked veldor-tool. Names what it needs and stops at once when any of it
# is missing; then prints one line per step and a summary, and shows the log
# (BUILD_DIR/package.log) only when a step fails.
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

# What the steps run, named before any of them starts.
missing=()
for program in cmake cpack lintian dpkg-deb unzip node npm; do
  command -v "$program" > /dev/null || missing+=("$program")
done
[[ -x editors/vscode/node_modules/.bin/vsce ]] || missing+=("vsce (editors/vscode/node_modules)")
if (cd editors/vscode && npm ls --omit=dev --all > /dev/null 2>&1); then :; else
  missing+=("the extension's packages (editors/vscode/node_modules)")
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Packaging needs: ${missing[*]}; scripts/setup.sh --test installs them" >&2
  exit 1
fi

fail() {
  echo "failed"
  echo "--- $log:"
  cat "$log"
  echo "Packaging failed: $1 (log: $log)"
  exit 1
}

# One line per step: its name, then "done" or, with the log, "failed".
step() {
  printf '%s ... ' "$1"
}
done_step() { echo "done"; }

step "Building"
cmake --build "$build" -j "$(nproc)" >> "$log" 2>&1 || fail "the build"
done_step
step "Making the Debian package and the tarball (cpack)"
(cd "$build" && cpack -G "DEB;TGZ") >> "$log" 2>&1 || fail "cpack"
done_step
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$(ls "$build"/veldor_"$version"_*.deb)"
tarball="$build/veldor-$version-Linux.tar.gz"

# Infos are shown too; cmake/Packaging.cmake gives the reason for each one
# left. lintian warns when run as root, as CI is: that note is not about the
# package.
step "Checking the package with lintian"
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" > "$scratch/lintian.txt" 2>&1 \
  || lintian_status=$?
grep -v 'root privileges' "$scratch/lintian.txt" >> "$log" || true
(( lintian_status == 0 )) || fail "lintian on $(basename "$deb")"
infos="$(grep -c '^I: ' "$scratch/lintian.txt" || true)"
done_step

step "Compiling the installed example with the unpacked veldor, as veldor(1) shows"
dpkg-deb -x "$deb" "$scratch/root" >> "$log" 2>&1 || fail "dpkg-deb -x"
[[ -f "$scratch/root/usr/share/man/man1/veldor.1.gz" ]] || fail "the package holds no veldor(1)"
for file in share/doc/veldor/examples/lesson.TXT share/bash-completion/completions/veldor-tool \
            share/zsh/vendor-completions/_veldor-tool share/fish/vendor_completions.d/veldor-tool.fish; do
  [[ -f "$scratch/root/usr/$file" ]] || fail "the package holds no /usr/$file"
done
summary="$(cd "$scratch" && cp root/usr/share/doc/veldor/examples/lesson.TXT . && root/usr/bin/veldor lesson lesson)" \
  || fail "the unpacked veldor on the installed examples/lesson.TXT"
echo "$summary" >> "$log"
bytes="$(sed -n 's/^Total length (bytes) : //p' <<< "$summary")"
labels="$(sed -n 's/^Number of labels : //p' <<< "$summary")"
done_step

# The extension, staged with the licence that vsce wants beside the manifest
# and with the packages it runs on (the language client and what that needs),
# but without the test and packaging tools: vsce ships the staged
# node_modules that the manifest's dependencies call for.
step "Packaging the VS Code extension (vsce)"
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
done_step
step "Testing the packaged extension with the unpacked veldor-tool"
# The packaged extension on its own, as VS Code unpacks it: its language
# client loads from what the .vsix holds and starts the unpacked veldor-tool.
unzip -q "$vsix" -d "$scratch/vsix/unpacked" >> "$log" 2>&1 || fail "unzip of the .vsix"
cp -R editors/vscode/test "$scratch/vsix/unpacked/extension/"
VELDOR_TOOL="$scratch/root/usr/bin/veldor-tool" \
  node --test "$scratch/vsix/unpacked/extension/test/extension.test.js" >> "$log" 2>&1 \
  || fail "the packaged extension's test"
mv -f "$vsix" "$build/"
done_step

echo "Packaging: $(basename "$deb") (lintian: no error or warning, $infos infos)," \
     "$(basename "$tarball"), $(basename "$vsix") (its test passed unpacked, with the unpacked veldor-tool);" \
     "the unpacked veldor compiled" \
     "the installed lesson.TXT: $bytes bytes, $labels labels"
