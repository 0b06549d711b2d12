// The editor's lines of a script, against the rule worked out byte by byte:
// CR LF, a lone CR and a lone LF each end a line. The bytes are fed in pieces
// of every size, as blocks arrive, and places are asked for in file order
// and out of it, alone and as the two ends of a range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "source/editor_lines.h"

namespace veldor {
namespace {

// The place of every offset of the script and of the one just past it.
std::vector<Place> PlacesByteByByte(const std::string& script) {
  std::vector<Place> places;
  std::uint64_t line = 1;
  std::uint64_t lineStart = 0;
  for (std::uint64_t offset = 0; offset <= script.size(); ++offset) {
    places.push_back({offset, line, offset - lineStart + 1});
    if (offset == script.size()) break;
    const char ch = script[offset];
    const bool crLf = ch == '\r' && offset + 1 < script.size() && script[offset + 1] == '\n';
    if ((ch == '\r' && !crLf) || ch == '\n') {
      ++line;
      lineStart = offset + 1;
    }
  }
  return places;
}

TEST(EditorLines, PlacesAgreeWithTheRuleWhateverThePieces) {
  std::mt19937 random(2024);
  const std::string ends = "\r\n\r\nab";
  std::vector<std::string> scripts = {"",     "A",    "\r",       "\n",
                                      "\r\n", "\n\r", "\r\r\n\n", "A\rB\nC\r\nD"};
  for (int round = 0; round < 40; ++round) {
    std::string script;
    const std::size_t size = random() % 300;
    for (std::size_t i = 0; i < size; ++i) script += ends[random() % ends.size()];
    scripts.push_back(script);
  }
  for (const std::string& script : scripts) {
    const std::vector<Place> expected = PlacesByteByByte(script);
    const std::size_t whole = std::max<std::size_t>(script.size(), 1);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{16},
                                    std::size_t{17}, whole}) {
      SCOPED_TRACE(::testing::PrintToString(script) + " in pieces of " + std::to_string(piece));
      source::EditorLines lines;
      for (std::size_t at = 0; at < script.size(); at += piece)
        lines.Feed(std::string_view(script).substr(at, piece));
      for (const Place& place : expected) ASSERT_EQ(lines.PlaceOf(place.offset), place);
      // Out of order too: backwards, then at random.
      for (auto place = expected.rbegin(); place != expected.rend(); ++place)
        ASSERT_EQ(lines.PlaceOf(place->offset), *place);
      for (int ask = 0; ask < 50; ++ask) {
        const Place& place = expected[random() % expected.size()];
        ASSERT_EQ(lines.PlaceOf(place.offset), place);
      }
      // Ranges, on one line or over several, and backwards.
      for (int ask = 0; ask < 50; ++ask) {
        const Place& begin = expected[random() % expected.size()];
        const Place& end =
            expected[std::min<std::size_t>(begin.offset + random() % 4, expected.size() - 1)];
        ASSERT_EQ(lines.RangeOf(begin.offset, end.offset), (SourceRange{begin, end}));
        ASSERT_EQ(lines.RangeOf(end.offset, begin.offset), (SourceRange{end, begin}));
      }
    }
  }
}

}  // namespace
}  // namespace veldor
