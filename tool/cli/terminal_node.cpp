// Whether a standard stream goes to a terminal, in the WebAssembly build under
// Node: the streams that Emscripten emulates all claim to be terminals, so
// Node's own streams tell.
#include <emscripten.h>
#include <unistd.h>

#include "tool/cli/files.h"

namespace veldor::tool {

bool IsTerminal(StandardStream stream) {
  const int descriptor = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  return EM_ASM_INT({ return require('tty').isatty($0) ? 1 : 0; }, descriptor) == 1;
}

}  // namespace veldor::tool
