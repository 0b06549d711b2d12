// The command line of veldor-tool: `veldor-tool COMMAND [ARGUMENTS]`, with
// --help, --version and `help COMMAND`.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace veldor::tool {

// Exit statuses: 0 done, 1 the input was refused or an output failed (a
// check that found errors included), 2 a usage error.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// What the program's shell knows of the console: whether each stream is a
// terminal, and whether the user asked for no colour (a non-empty NO_COLOR).
struct Console {
  bool outIsTerminal = false;
  bool errIsTerminal = false;
  bool noColor = false;
};

// Runs veldor-tool on the arguments after the program name.
int RunTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
            const Console& console = {});

}  // namespace veldor::tool
