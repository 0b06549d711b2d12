// The records of an AdventureFile read back, as the flow graph takes them:
// each named by its offset and shown as the statement it compiles from, and
// the labels that its jumps need.
#pragma once

#include "tool/adventure/reader.h"
#include "tool/flow/graph.h"

namespace veldor::tool {

// The flow of a file that the reader took (not refused).
FlowInput FlowOfAdventure(const AdventureReading& reading);

}  // namespace veldor::tool
