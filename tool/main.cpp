// veldor-tool: reads AdventureFiles back and looks into scripts. The shell
// over the command line, and the one place that asks the system about the
// console.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "tool/cli/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* noColor = std::getenv("NO_COLOR");
  const veldor::tool::Console console{isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1,
                                      noColor != nullptr && *noColor != '\0'};
  return veldor::tool::RunTool(arguments, std::cout, std::cerr, console);
}
