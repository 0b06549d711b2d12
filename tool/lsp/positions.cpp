/*
 * Converts between byte offsets in a text and the editor's line and character, in UTF-8 or UTF-16
 * units. EditorLines, fed once by the constructor, decides where lines break; it numbers them from
 * 1, the protocol from 0. Both conversions find the line's start, then walk it one character at a
 * time, adding up units.
 */
#include "tool/lsp/positions.h"

#include <algorithm>

namespace veldor::tool::lsp {

namespace {

struct Character {
  std::uint64_t bytes;  // UTF-8 bytes it takes
  std::uint64_t units;  // UTF-16 code units it takes
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character that starts at `at`. A byte that starts no well-formed
// sequence counts as one character of its own, as U+FFFD would.
Character CharacterAt(std::string_view text, std::uint64_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::uint64_t bytes = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    bytes = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    bytes = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    bytes = 4;
  // A sequence cut off by the end of the text counts byte by byte.
  if (at + bytes > text.size()) return {1, 1};
  for (std::uint64_t i = 1; i < bytes; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return {1, 1};
  // Four-byte sequences lie above U+FFFF, so UTF-16 needs a surrogate pair for them.
  return {bytes, bytes == 4 ? 2u : 1u};
}

std::uint64_t UnitsOf(const Character& character, PositionEncoding encoding) {
  return encoding == PositionEncoding::kUtf8 ? character.bytes : character.units;
}

bool EndsLine(char ch) { return ch == '\r' || ch == '\n'; }

}  // namespace

TextIndex::TextIndex(std::string_view text) : text_(text) { lines_.Feed(text); }

std::uint64_t TextIndex::LineStart(std::uint64_t line) const {
  // The first offset whose editor line is past `line`: the editor's own
  // line rules decide, searched rather than repeated here.
  std::uint64_t low = 0;
  std::uint64_t high = text_.size();
  if (lines_.PlaceOf(high).line <= line) return text_.size();
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (lines_.PlaceOf(middle).line <= line)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::uint64_t TextIndex::LineEnd(std::uint64_t line) const {
  std::uint64_t end = LineStart(line);
  while (end < text_.size() && !EndsLine(text_[end])) ++end;
  return end;
}

TextPosition TextIndex::PositionOf(std::uint64_t offset, PositionEncoding encoding) const {
  // The clamp keeps the walk below from decoding past the text.
  offset = std::min<std::uint64_t>(offset, text_.size());
  const std::uint64_t line = lines_.PlaceOf(offset).line - 1;
  std::uint64_t character = 0;
  for (std::uint64_t at = LineStart(line); at < offset;) {
    const Character next = CharacterAt(text_, at);
    // With a two-byte character at offset 1, offset 2 stops here and yields character 1.
    if (at + next.bytes > offset) break;
    character += UnitsOf(next, encoding);
    at += next.bytes;
  }
  return {line, character};
}

std::uint64_t TextIndex::OffsetOf(TextPosition position, PositionEncoding encoding) const {
  const std::uint64_t end = LineEnd(position.line);
  std::uint64_t at = LineStart(position.line);
  std::uint64_t character = 0;
  while (at < end) {
    const Character next = CharacterAt(text_, at);
    // A position between the halves of a surrogate pair stops before the pair: for a four-byte
    // character followed by x, UTF-16 characters 0 and 1 give offset 0, 2 gives 4, and 3 or more
    // gives 5.
    if (character + UnitsOf(next, encoding) > position.character) break;
    character += UnitsOf(next, encoding);
    at += next.bytes;
  }
  return at;
}

bool HasNonAscii(std::string_view text) {
  // Without the cast, a signed char would make these bytes negative and the test would miss them.
  return std::any_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) > 127; });
}

}  // namespace veldor::tool::lsp
