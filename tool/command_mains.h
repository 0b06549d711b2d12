// The entry of each subcommand, each in a file of its own.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace veldor::tool {

}  // namespace veldor::tool
