// A stand-in for a function that another command of veldor-tool owns, kept
// here until that command is on the same branch and meant to be replaced by
// a call to the owner's function:
//
// - `FixedPointText`: how `veldor-tool dump` writes a FixedPoint back as a
//   number: the shortest decimal text that encodes to the same two words.
#pragma once

#include <string>

#include "codegen/adventure_writer.h"

namespace veldor::tool::lsp {

std::string FixedPointText(codegen::FixedPoint stored);

}  // namespace veldor::tool::lsp
