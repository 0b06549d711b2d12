// Whether a standard stream goes to a terminal, on a POSIX host.
#include <unistd.h>

#include "tool/cli/files.h"

namespace veldor::tool {

bool IsTerminal(StandardStream stream) {
  return isatty(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace veldor::tool
