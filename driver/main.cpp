// VELDOR: compiles an adventure script into an AdventureFile.
#include <iostream>
#include <string_view>
#include <vector>

#include "driver/command_line.h"

int main(int argc, char** argv) {
  // Buffered standard output: the echo of a long script is not flushed per line.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = veldor::driver::RunCommandLine(arguments, std::cout);
  std::cout.flush();
  return status;
}
