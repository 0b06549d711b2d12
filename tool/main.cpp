// veldor-tool: reads AdventureFiles back and looks into scripts.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/host_files.h"
#include "tool/cli/files.h"
#include "tool/cli/run.h"

int main(int argc, char** argv) {
  veldor::tool::PrepareStandardStreams();
  const std::vector<std::string> given = veldor::driver::ProgramArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  return veldor::tool::RunTool(arguments, std::cout, std::cerr);
}
