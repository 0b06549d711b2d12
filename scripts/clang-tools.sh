# Sourced by scripts/format.sh and scripts/lint.sh: the clang-format and
# clang-tidy they run, and the sources they look at.
#
# The version is pinned, since another one lays the code out and warns
# otherwise: Debian 12's, which scripts/setup.sh --test installs.
VELDOR_CLANG_VERSION=14

# clang_tool NAME: prints the command of NAME at the pinned version
# (NAME-14 where the plain NAME is another version), or fails saying why.
clang_tool() {
  local name="$1" command
  for command in "$name" "$name-$VELDOR_CLANG_VERSION"; do
    if command -v "$command" > /dev/null &&
       "$command" --version | grep -q "version $VELDOR_CLANG_VERSION\."; then
      echo "$command"
      return 0
    fi
  done
  echo "$name $VELDOR_CLANG_VERSION not found (scripts/setup.sh --test installs it)" >&2
  return 1
}

# The C++ sources of the tree, one a line: every tracked .cpp and .h.
cxx_sources() {
  git ls-files -- '*.cpp' '*.h'
}
