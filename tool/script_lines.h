// The lines of a script as an editor shows them, which is how the tools
// number and print them: CR LF, a lone CR and a lone LF each end a line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veldor::tool {

struct ScriptLine {
  std::uint64_t number;  // from 1
  std::uint64_t begin;   // the offset of its first byte
  std::uint64_t end;     // the offset of its line end, or of the end of the script
};

// Every line that holds a byte or a line end; an empty script has none.
std::vector<ScriptLine> ScriptLines(std::string_view script);

}  // namespace veldor::tool
