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
# With WINDOWS_BUILD_DIR, a build of the windows preset, further steps build
# the Windows ZIP there with CPack, unzip it and compile the example with the
# unzipped veldor.exe under Wine (the same AdventureFile and summary as the
# unpacked veldor), and package the extension's platform builds: win32-x64
# carrying veldor-tool.exe and linux-x64 carrying the unpacked veldor-tool,
# whose execute bit the .vsix must keep. The summary gains a second line.
#
#   scripts/package.sh BUILD_DIR [WINDOWS_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: scripts/package.sh BUILD_DIR [WINDOWS_BUILD_DIR]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
windows="${2:+$(cd "$2" && pwd)}"
log="$build/package.log"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
: > "$log"

# What the steps run, named before any of them starts.
missing=()
for program in cmake cpack lintian dpkg-deb unzip node npm; do
  command -v "$program" > /dev/null || missing+=("$program")
done
if [[ -n $windows ]]; then
  command -v zipinfo > /dev/null || missing+=(zipinfo)
  [[ -x $windows/wine-run ]] || missing+=("the Windows build's wine-run (cmake --preset windows)")
fi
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
#   package_extension OUT_FOLDER [SERVER TARGET]: the .vsix in OUT_FOLDER; with
#   SERVER, a platform build for TARGET that carries it in server/.
package_extension() {
  local out="$1" server="${2:-}" target="${3:-}"
  local extension="$scratch/vscode${target:+-$target}"
  mkdir -p "$extension" "$out"
  tar -C editors/vscode --exclude=node_modules -cf - . | tar -C "$extension" -xf -
  cp LICENSE "$extension/"
  local runtime package
  runtime="$(cd editors/vscode && npm ls --omit=dev --all --parseable 2>> "$log")" \
    || fail "npm ls: the extension's packages are not installed (scripts/setup.sh --test)"
  while IFS= read -r package; do
    package="${package#"$PWD/editors/vscode"}"
    [[ -n $package ]] || continue
    # A package nested in another may come before or after it: merge.
    mkdir -p "$extension$package"
    cp -R "editors/vscode$package/." "$extension$package/"
  done <<< "$runtime"
  local platform=()
  if [[ -n $server ]]; then
    mkdir "$extension/server"
    cp -p "$server" "$extension/server/"
    platform=(--target "$target")
  fi
  (cd "$extension" && "$OLDPWD/editors/vscode/node_modules/.bin/vsce" package "${platform[@]}" \
    --allow-missing-repository --out "$out/") >> "$log" 2>&1 \
    || fail "vsce package ${platform[*]}"
}
step "Packaging the VS Code extension (vsce)"
package_extension "$scratch/vsix"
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
[[ -n $windows ]] || exit 0

# Windows: the ZIP, unzipped, compiles the example as the Debian package did.
step "Building the Windows programs"
cmake --build "$windows" -j "$(nproc)" >> "$log" 2>&1 || fail "the Windows build"
done_step
step "Making the Windows ZIP (cpack)"
(cd "$windows" && cpack -G ZIP) >> "$log" 2>&1 || fail "cpack for Windows"
zip="$windows/veldor-$version-win64.zip"
unzip -q "$zip" -d "$scratch/windows" >> "$log" 2>&1 || fail "unzip of $(basename "$zip")"
unzipped="$scratch/windows/veldor-$version-win64"
for file in veldor.exe veldor-tool.exe LICENSE examples/lesson.txt docs/README.html docs/language.html \
            docs/tutorial.html docs/veldor.html docs/veldor-tool.html; do
  [[ -f $unzipped/$file ]] || fail "$(basename "$zip") holds no $file"
done
done_step
step "Compiling the unzipped example with the unzipped veldor.exe under Wine"
mkdir "$scratch/windows-run"
cp "$unzipped/examples/lesson.txt" "$scratch/windows-run/"
windows_summary="$(cd "$scratch/windows-run" && "$windows/wine-run" "$unzipped/veldor.exe" lesson lesson \
  | tr -d '\r')" || fail "the unzipped veldor.exe on examples/lesson.txt"
echo "$windows_summary" >> "$log"
[[ $windows_summary == "$summary" ]] || fail "veldor.exe printed another summary than veldor"
cmp -s "$scratch/lesson.ADV" "$scratch/windows-run/lesson.ADV" \
  || fail "veldor.exe wrote another AdventureFile than veldor"
done_step

# The extension's platform builds, each with its server.
step "Packaging the extension's platform builds (vsce, win32-x64 and linux-x64)"
package_extension "$scratch/platform" "$unzipped/veldor-tool.exe" win32-x64
package_extension "$scratch/platform" "$scratch/root/usr/bin/veldor-tool" linux-x64
win32_vsix="$(ls "$scratch"/platform/*win32-x64*.vsix)"
linux_vsix="$(ls "$scratch"/platform/*linux-x64*.vsix)"
unzip -l "$win32_vsix" extension/server/veldor-tool.exe > /dev/null 2>&1 \
  || fail "$(basename "$win32_vsix") carries no server/veldor-tool.exe"
mode="$(zipinfo "$linux_vsix" extension/server/veldor-tool 2>> "$log" | awk '{print $1}')"
[[ $mode == -rwx* ]] || fail "$(basename "$linux_vsix") keeps no execute bit on server/veldor-tool ($mode)"
mv -f "$win32_vsix" "$linux_vsix" "$build/"
done_step

echo "Packaging for Windows: $(basename "$zip") (the unzipped veldor.exe compiled examples/lesson.txt" \
     "under Wine as veldor did), $(basename "$win32_vsix") with veldor-tool.exe," \
     "$(basename "$linux_vsix") with veldor-tool ($mode)"
