// VELDOR: compiles an adventure script into an AdventureFile.
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/stdout_sink.h"

int main(int argc, char** argv) {
  veldor::driver::StdoutSink console;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = veldor::driver::RunCommandLine(arguments, console);
  console.Flush();
  return status;
}
