#include "tool/script_lines.h"

#include "source/editor_lines.h"

namespace veldor::tool {

namespace {

// The bytes of the line end that comes just before `nextStart`: CR LF, or a
// lone CR or LF.
std::uint64_t LineEndLength(std::string_view script, std::uint64_t nextStart) {
  const bool crlf = nextStart >= 2 && script[nextStart - 1] == '\n' && script[nextStart - 2] == '\r';
  return crlf ? 2 : 1;
}

}  // namespace

std::vector<ScriptLine> ScriptLines(std::string_view script) {
  source::EditorLines editorLines;
  editorLines.Feed(script);
  const auto starts = editorLines.LineStarts();
  std::vector<ScriptLine> lines;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // After a final line end the editor shows an empty line that holds nothing.
    if (starts[k] == script.size()) break;
    const std::uint64_t end = k + 1 < starts.size()
                                  ? starts[k + 1] - LineEndLength(script, starts[k + 1])
                                  : script.size();
    lines.push_back({k + 1, starts[k], end});
  }
  return lines;
}

}  // namespace veldor::tool
