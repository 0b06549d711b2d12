// The entry of each subcommand, each in a file of its own.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace veldor::tool {

int DumpMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int DecompileMain(std::span<const std::string_view> arguments, std::ostream& out,
                  std::ostream& err);

}  // namespace veldor::tool
