// veldor-tool: reads AdventureFiles back and looks into scripts.
#include <iostream>
#include <string_view>
#include <vector>

#include "tool/cli/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return veldor::tool::RunTool(arguments, std::cout, std::cerr);
}
