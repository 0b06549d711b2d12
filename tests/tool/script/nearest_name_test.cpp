// The name meant by a word that names nothing: Damerau-Levenshtein distance,
// letter case aside, and the reach that keeps a suggestion plausible.
#include "tool/script/nearest_name.h"

#include <gtest/gtest.h>

#include <array>

namespace veldor::tool {
namespace {

TEST(NearestName, CountsInsertionsDeletionsSubstitutionsAndTranspositions) {
  const struct {
    std::string_view a;
    std::string_view b;
    std::size_t distance;
  } cases[] = {
      {"SETVAR", "SETVAR", 0},
      {"setvar", "SETVAR", 0},
      {"SETVR", "SETVAR", 1},
      {"SETVAAR", "SETVAR", 1},
      {"SETVOR", "SETVAR", 1},
      {"STEVAR", "SETVAR", 1},
      {"", "GOTO", 4},
      {"GOTO", "", 4},
      // A transposed pair edited further: 2, where the restricted form gives 3.
      {"CA", "ABC", 2},
      {"NAV1_VORAD", "NAV1_VORRAD", 1},
      {"KEY", "DME", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance);
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance);
  }
}

TEST(NearestName, NamesTheNearestWithinReachAndTheFirstOfATie) {
  constexpr std::array<std::string_view, 6> kNames{"",     "GOTO", "GOSUB",
                                                   "NAV1", "NAV2", "SETPOSITION"};
  const struct {
    std::string_view word;
    std::optional<std::string_view> meant;
  } cases[] = {
      {"GOT", "GOTO"},           // one edit from a short name
      {"GO", std::nullopt},      // two edits: beyond a short name's reach
      {"GOSB", "GOSUB"},         // a longer name...
      {"GSB", "GOSUB"},          // ...reaches two edits
      {"NAV", "NAV1"},           // a tie: the first
      {"SETPOS", std::nullopt},  // five edits
      {"goto", std::nullopt},    // the name itself is no misspelling
      {"SETPOSTION", "SETPOSITION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(NearestName(c.word, kNames), c.meant);
  }
}

}  // namespace
}  // namespace veldor::tool
