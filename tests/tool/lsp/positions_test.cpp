// Positions as the protocol counts them, against the compiler's byte
// columns: lines end as an editor ends them, characters count UTF-16 code
// units or bytes.
#include <gtest/gtest.h>

#include <string>

#include "tool/lsp/positions.h"

namespace veldor::tool::lsp {
namespace {

// "é" takes 2 bytes and 1 UTF-16 unit, the G clef 4 bytes and 2 units; the
// lines end in CR LF, a lone CR, a lone LF, and the last in nothing.
const std::string kText =
    "a\xC3\xA9"
    "b\r\n\xF0\x9D\x84\x9E"
    "c\rd\ne";

TEST(LspPositions, ConvertBetweenByteOffsetsAndEitherEncoding) {
  const TextIndex index(kText);
  const struct {
    std::uint64_t offset;
    TextPosition utf16;
    TextPosition utf8;
  } cases[] = {
      {0, {0, 0}, {0, 0}},  {1, {0, 1}, {0, 1}},  {3, {0, 2}, {0, 3}},
      {4, {0, 3}, {0, 4}},  {5, {0, 4}, {0, 5}},  // on the LF of CR LF: still the first line
      {6, {1, 0}, {1, 0}},  {10, {1, 2}, {1, 4}}, {11, {1, 3}, {1, 5}},
      {12, {2, 0}, {2, 0}}, {14, {3, 0}, {3, 0}}, {15, {3, 1}, {3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(index.PositionOf(c.offset, PositionEncoding::kUtf16), c.utf16);
    EXPECT_EQ(index.PositionOf(c.offset, PositionEncoding::kUtf8), c.utf8);
    if (c.offset != 5) {
      EXPECT_EQ(index.OffsetOf(c.utf16, PositionEncoding::kUtf16), c.offset);
      EXPECT_EQ(index.OffsetOf(c.utf8, PositionEncoding::kUtf8), c.offset);
    }
  }
}

TEST(LspPositions, ClampPositionsThatLieOutsideTheText) {
  const TextIndex index(kText);
  const struct {
    TextPosition position;
    PositionEncoding encoding;
    std::uint64_t offset;
  } cases[] = {
      {{0, 99}, PositionEncoding::kUtf16, 4},  // past the end of a line: its end
      {{1, 1}, PositionEncoding::kUtf16, 6},   // between the halves of a surrogate pair
      {{0, 2}, PositionEncoding::kUtf8, 1},    // between the bytes of a character
      {{9, 0}, PositionEncoding::kUtf16, 15},  // past the last line: the text's end
      {{UINT64_MAX, UINT64_MAX}, PositionEncoding::kUtf8, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(index.OffsetOf(c.position, c.encoding), c.offset);
  EXPECT_EQ(index.PositionOf(99, PositionEncoding::kUtf16), (TextPosition{3, 1}));
}

TEST(LspPositions, CountAByteThatStartsNoCharacterAsOne) {
  const std::string text = "\xFF\xC3(\xE2\x82";
  const TextIndex index(text);
  EXPECT_EQ(index.PositionOf(text.size(), PositionEncoding::kUtf16), (TextPosition{0, 5}));
  EXPECT_EQ(index.OffsetOf({0, 3}, PositionEncoding::kUtf16), 3u);
}

}  // namespace
}  // namespace veldor::tool::lsp
