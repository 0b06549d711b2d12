// veldor-tool: reads AdventureFiles back and looks into scripts. The shell
// over the command line, and the one place that asks the system about the
// console.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "tool/cli/run.h"

namespace {

// Whether a standard stream goes to a terminal. Under Node, the emulated
// streams all claim to be terminals: Node's own streams tell.
bool IsTerminal(int descriptor) {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT({ return require('tty').isatty($0) ? 1 : 0; }, descriptor) == 1;
#else
  return isatty(descriptor) == 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* noColor = std::getenv("NO_COLOR");
  const veldor::tool::Console console{IsTerminal(STDOUT_FILENO), IsTerminal(STDERR_FILENO),
                                      noColor != nullptr && *noColor != '\0'};
  return veldor::tool::RunTool(arguments, std::cout, std::cerr, console);
}
