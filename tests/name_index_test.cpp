// Finding a row of a constant table by its name, exactly and as a word reads
// upper-cased.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tables/name_index.h"

namespace veldor {
namespace {

using namespace std::string_view_literals;

// Names of every length that the index packs differently (up to three bytes,
// four to seven, eight, and more), holding bytes that differ from others
// only in the case bit: '@' and '`', '[' and '{', '_' and DEL, 0xC4 and 0xE4.
constexpr std::array<std::string_view, 9> kNames{"Z",    "A@B",      "N_1",          "X[1", "\xC4Q",
                                                 "GEAR", "ABCDEFGH", "ABCDEFGHIJ_K", ""};
constexpr auto kIndex = tables::IndexNames<32>(kNames);

TEST(NameIndex, FindsANameExactlyOrAsTheWordReadsUpperCased) {
  struct Case {
    std::string_view word;
    int exact;       // the row `Find` gives
    int upperCased;  // the row `FindUpperCased` gives
  };
  constexpr int kNone = tables::kNameNotFound;
  const Case cases[] = {
      {"Z", 0, 0},
      {"z", kNone, 0},
      {"GEAR", 5, 5},
      {"gEaR", kNone, 5},
      {"ABCDEFGH", 6, 6},
      {"abcdefgh", kNone, 6},
      {"ABCDEFGHIJ_K", 7, 7},
      {"abcdefghij_k", kNone, 7},
      {"a@b", kNone, 1},
      {"N_1", 2, 2},
      {"n_1", kNone, 2},
      {"x[1", kNone, 3},
      // A byte that differs only in its case bit from one that is no letter
      // is another byte, not another case.
      {"a`b", kNone, kNone},
      {"N\x7F"
       "1",
       kNone, kNone},
      {"x{1", kNone, kNone},
      {"\xE4Q", kNone, kNone},
      {"\xC4q", kNone, 4},
      {"abcdefghij\x7Fk", kNone, kNone},
      {"ABCDEFGHIJ_", kNone, kNone},
      {"GEARS", kNone, kNone},
      {"", kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(kIndex.Find(c.word), c.exact);
    EXPECT_EQ(kIndex.FindUpperCased(c.word), c.upperCased);
  }
}

// The look-ups hold at compile time too, where the tables are built.
static_assert(kIndex.Find("GEAR"sv) == 5 && kIndex.FindUpperCased("gear"sv) == 5);
static_assert(kIndex.FindUpperCased("a`b"sv) == tables::kNameNotFound);

}  // namespace
}  // namespace veldor
