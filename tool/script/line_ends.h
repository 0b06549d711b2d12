// The line ends of a script as veldor reads them, for the tools that meet
// scripts saved with LF line ends: the compiler refuses them, and editors
// may show a CR LF script to their user with LF line ends.
//
// Only what stands before the first Ctrl-Z is ever read; what follows it is
// left as it is.
#pragma once

#include <string>
#include <string_view>

namespace veldor::tool {

// True when veldor refuses the script for its line ends: it holds no CR
// before its first Ctrl-Z, but an LF.
bool HasLfOnlyLineEnds(std::string_view script);

// The script with each LF before its first Ctrl-Z turned into CR LF, when it
// holds no CR before it; any other script as it is.
std::string WithCrLfLineEnds(std::string_view script);

// The reverse, for a text made from such a script with CR LF line ends: each
// CR LF before its first Ctrl-Z turned back into an LF.
std::string WithLfLineEnds(std::string_view text);

}  // namespace veldor::tool
