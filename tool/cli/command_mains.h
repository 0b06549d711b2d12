// The entry of each subcommand, each in a file of its own.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "tool/cli/run.h"

namespace veldor::tool {

int RunDump(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
            const Console& console);
int RunDecompile(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
                 const Console& console);
int RunList(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
            const Console& console);
int RunCheck(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
             const Console& console);
int RunGraph(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
             const Console& console);
// The editor server, on standard input and output (out: its messages only).
int RunLsp(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
           const Console& console);
int RunFmt(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
           const Console& console);

}  // namespace veldor::tool
