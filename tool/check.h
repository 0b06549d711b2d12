// What `check` finds in one script.
#pragma once

#include <string_view>
#include <vector>

#include "tool/findings.h"

namespace veldor::tool {

// The compiler's error, if any, and the traps' warnings, in the order of their
// places; with `warningsAreErrors` every warning counts as an error.
std::vector<Finding> CheckScript(std::string_view script, bool warningsAreErrors = false);

}  // namespace veldor::tool
