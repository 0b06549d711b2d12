// VELDOR: compiles an adventure script into an AdventureFile.
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/host_files.h"
#include "driver/stdout_sink.h"

int main(int argc, char** argv) {
  veldor::driver::StdoutSink console;
  const std::vector<std::string> given = veldor::driver::ProgramArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const int status = veldor::driver::RunCommandLine(arguments, console);
  console.Flush();
  return status;
}
