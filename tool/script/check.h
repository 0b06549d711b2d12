// What `check` finds in one script.
#pragma once

#include <string_view>
#include <vector>

#include "tool/script/compilation.h"
#include "tool/script/findings.h"

namespace veldor::tool {

// The compiler's error, if any, and the traps' warnings, in the order of their
// places; with `warningsAreErrors` every warning counts as an error.
std::vector<Finding> CheckScript(std::string_view script, bool warningsAreErrors = false);

// The same for a script compiled already (`compilation` is `Compile(script)`),
// for a caller that keeps the compilation for more than the findings.
std::vector<Finding> CheckCompilation(std::string_view script, const Compilation& compilation,
                                      bool warningsAreErrors = false);

}  // namespace veldor::tool
