// The records of a compiled script as the flow graph takes them: each
// statement's record with its JumpTarget as finally patched, named by its
// line and shown by its source text, and the labels it defines.
#pragma once

#include <string_view>

#include "tool/flow/graph.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

// The flow of a script that compiled.
FlowInput FlowOfScript(std::string_view script, const Compilation& compilation);

}  // namespace veldor::tool
