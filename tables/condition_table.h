// The flight conditions an IF may test, with the kinds of their arguments.
//
// A condition's row number is the ConditionIndex stored in the IfRecord. Row
// 14 is empty: it keeps the numbering (GEARUP is 15) and no name selects it.
// A condition takes as many arguments as it has kinds before its first kNone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veldor::tables {

// How one argument is read from the script and written to the IfRecord.
enum class ArgKind : std::uint8_t {
  kNone = 0,
  kNumber1 = 1,    // kinds 1 to 4: a real, written as FixedPoint;
  kNumber2 = 2,    // only their position tells them apart
  kNumber3 = 3,
  kNumber4 = 4,
  kFrequency = 5,  // a real, written as a packed-BCD FrequencyWord
  kKey = 6,        // a quoted key character (its ScanCode) or an integer
  kVariable = 7,   // a variable or memory reference: its address
  kDigitCode = 8,  // an integer, written as four ASCII digits
  kInteger = 9,    // an integer, written as a word (no condition uses it)
};

using ArgKinds = std::array<ArgKind, 4>;

struct Condition {
  std::string_view name;
  ArgKinds kinds;
};

namespace detail {
constexpr ArgKinds Kinds(int a, int b, int c, int d) {
  return {static_cast<ArgKind>(a), static_cast<ArgKind>(b), static_cast<ArgKind>(c),
          static_cast<ArgKind>(d)};
}
}  // namespace detail

inline constexpr std::array<Condition, 28> kConditionTable{{
    {"KEY",         detail::Kinds(6, 0, 0, 0)},  //  0
    {"BUBBLE",      detail::Kinds(3, 4, 1, 2)},  //  1
    {"ALTITUDE",    detail::Kinds(1, 2, 0, 0)},  //  2
    {"DME",         detail::Kinds(1, 0, 0, 0)},  //  3
    {"COM",         detail::Kinds(5, 0, 0, 0)},  //  4
    {"NAV1",        detail::Kinds(5, 0, 0, 0)},  //  5
    {"NAV2",        detail::Kinds(5, 0, 0, 0)},  //  6
    {"PITCH",       detail::Kinds(1, 2, 0, 0)},  //  7
    {"BANK",        detail::Kinds(1, 2, 0, 0)},  //  8
    {"HEADING",     detail::Kinds(1, 2, 0, 0)},  //  9
    {"AIRSPEED",    detail::Kinds(1, 2, 0, 0)},  // 10
    {"GROUNDSPEED", detail::Kinds(1, 2, 0, 0)},  // 11
    {"FLAPS",       detail::Kinds(1, 2, 0, 0)},  // 12
    {"POWER",       detail::Kinds(1, 2, 0, 0)},  // 13
    {"",            detail::Kinds(0, 0, 0, 0)},  // 14
    {"GEARUP",      detail::Kinds(0, 0, 0, 0)},  // 15
    {"GEARDOWN",    detail::Kinds(0, 0, 0, 0)},  // 16
    {"JETENGINE",   detail::Kinds(0, 0, 0, 0)},  // 17
    {"PROPENGINE",  detail::Kinds(0, 0, 0, 0)},  // 18
    {"VARTEST",     detail::Kinds(7, 1, 2, 0)},  // 19
    {"VARMASK",     detail::Kinds(7, 6, 0, 0)},  // 20
    {"RADIAL",      detail::Kinds(3, 4, 1, 2)},  // 21
    {"GSLOPE",      detail::Kinds(3, 4, 1, 2)},  // 22
    {"COURSE",      detail::Kinds(1, 2, 0, 0)},  // 23
    {"CYLINDER",    detail::Kinds(3, 4, 1, 2)},  // 24
    {"XPNDR",       detail::Kinds(8, 0, 0, 0)},  // 25
    {"ADF",         detail::Kinds(8, 0, 0, 0)},  // 26
    {"ALTAGL",      detail::Kinds(1, 2, 0, 0)},  // 27
}};

// Bytes that an argument of this kind occupies in the IfRecord.
constexpr std::uint16_t ArgumentSize(ArgKind kind) {
  switch (kind) {
    case ArgKind::kNone: return 0;
    case ArgKind::kNumber1:
    case ArgKind::kNumber2:
    case ArgKind::kNumber3:
    case ArgKind::kNumber4:
    case ArgKind::kDigitCode: return 4;
    case ArgKind::kFrequency:
    case ArgKind::kKey:
    case ArgKind::kVariable:
    case ArgKind::kInteger: return 2;
  }
  return 0;
}

namespace detail {
constexpr bool KindsComeFirst() {
  for (const Condition& c : kConditionTable)
    for (std::size_t i = 1; i < c.kinds.size(); ++i)
      if (c.kinds[i - 1] == ArgKind::kNone && c.kinds[i] != ArgKind::kNone) return false;
  return true;
}
}  // namespace detail

static_assert(detail::KindsComeFirst(), "the non-zero kinds of a condition come first");
static_assert(kConditionTable[14].name.empty(), "row 14 is empty");
static_assert(kConditionTable[15].name == "GEARUP");

}  // namespace veldor::tables
