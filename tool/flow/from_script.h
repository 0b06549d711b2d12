// The records of a compiled script as the flow graph takes them: each
// statement's record with its JumpTarget as finally patched, named by its
// line and shown by its source text, and the labels it defines.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tool/compilation.h"
#include "tool/flow_graph.h"

namespace veldor::tool {

struct FlowInput {
  std::vector<FlowRecord> records;
  std::vector<FlowLabel> labels;
  std::uint16_t end = 0;  // the length of the AdventureFile
};

// The flow of a script that compiled.
FlowInput FlowOfScript(std::string_view script, const Compilation& compilation);

}  // namespace veldor::tool
