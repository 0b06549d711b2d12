// veldor-tool: reads AdventureFiles back and looks into scripts.
#include <cstdlib>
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
  // These views look into the strings of `given`, which must stay alive and unchanged until
  // RunTool returns.
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  // A variable that is set but empty counts as unset: NO_COLOR=1 makes the console's last field
  // true, NO_COLOR= leaves it false.
  const char* noColor = std::getenv("NO_COLOR");
  const veldor::tool::Console console{
      veldor::tool::IsTerminal(veldor::tool::StandardStream::kOutput),
      veldor::tool::IsTerminal(veldor::tool::StandardStream::kError),
      noColor != nullptr && *noColor != '\0'};
  return veldor::tool::RunTool(arguments, std::cout, std::cerr, console);
}
