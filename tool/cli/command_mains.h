// The entry of each subcommand, each in a file of its own.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace veldor::tool {

int RunDump(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int RunDecompile(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int RunList(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int RunCheck(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int RunGraph(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
// The editor server, on standard input and output (out: its messages only).
int RunLsp(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int RunFmt(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace veldor::tool
