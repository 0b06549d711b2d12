// The lines of a script as an editor shows them, which is how the tools
// number and print them: CR LF, a lone CR and a lone LF each end a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veldor::tool {

struct ScriptLine {
  std::uint64_t number;  // from 1
  std::uint64_t begin;   // the offset of its first byte
  std::uint64_t end;     // the offset of its line end, or of the end of the script
};

// The lines one after the other, every line that holds a byte or a line
// end; an empty script has none.
class ScriptLines {
 public:
  explicit ScriptLines(std::string_view script) : script_(script) {}

  // The next line, or nothing after the last.
  std::optional<ScriptLine> Next();

 private:
  // The next CR or LF from `next_` on, or the script's size.
  std::uint64_t NextLineEnd();

  std::string_view script_;
  std::uint64_t next_ = 0;    // where the next line begins
  std::uint64_t number_ = 0;  // of the last line given
  // The next CR and the next LF at or after `next_`, each found once; the
  // script's size for none.
  std::uint64_t carriageReturn_ = 0;
  std::uint64_t lineFeed_ = 0;
  bool searched_ = false;
};

}  // namespace veldor::tool
