// Stand-ins for two functions that other commands of veldor-tool own, kept
// here until those commands are on the same branch, each meant to be
// replaced by a call to the owner's function:
//
// - `CheckDiagnostics`: the errors and warnings of `veldor-tool check`. This
//   stand-in gives the compiler's own error only, without the warnings for
//   the language's traps.
// - `FixedPointText`: how `veldor-tool dump` writes a FixedPoint back as a
//   number: the shortest decimal text that encodes to the same two words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codegen/adventure_writer.h"
#include "tool/compilation.h"
#include "tool/lsp/features.h"

namespace veldor::tool::lsp {

std::vector<Finding> CheckDiagnostics(const Compilation& compilation, std::string_view script);

std::string FixedPointText(codegen::FixedPoint stored);

}  // namespace veldor::tool::lsp
