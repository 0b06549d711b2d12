// Positions as the editor protocol counts them: a 0-based line, as the
// editor ends lines (CR LF, a lone CR, a lone LF), and a 0-based character
// counted in the code units of the negotiated encoding. The compiler counts
// columns in bytes; this converts between the two over a document's text.
#pragma once

#include <cstdint>
#include <string_view>

#include "source/editor_lines.h"

namespace veldor::tool::lsp {

enum class PositionEncoding : std::uint8_t {
  kUtf16,  // what every client understands
  kUtf8,   // bytes, offered by clients that can
};

struct TextPosition {
  std::uint64_t line = 0;
  std::uint64_t character = 0;

  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

class TextIndex {
 public:
  // Indexes `text`, which must outlive the index.
  explicit TextIndex(std::string_view text);

  // The position of a byte offset (one past the text at most). An offset
  // inside a character's bytes counts as the start of that character.
  TextPosition PositionOf(std::uint64_t offset, PositionEncoding encoding) const;

  // The byte offset of a position. A character past the end of its line
  // means the end of the line; a line past the last, the end of the text.
  std::uint64_t OffsetOf(TextPosition position, PositionEncoding encoding) const;

  // The offset where a 0-based line starts; the text's end for a line past it.
  std::uint64_t LineStart(std::uint64_t line) const;

  // Where a line's own characters end, before its line end.
  std::uint64_t LineEnd(std::uint64_t line) const;

 private:
  std::string_view text_;
  source::EditorLines lines_;
};

// True when the bytes hold anything outside ASCII.
bool HasNonAscii(std::string_view text);

}  // namespace veldor::tool::lsp
