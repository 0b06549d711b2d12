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
  kNumber1 = 1,  // kinds 1 to 4: a real, written as FixedPoint;
  kNumber2 = 2,  // only their position tells them apart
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
using enum ArgKind;
// clang-format off
inline constexpr std::array<Condition, 28> kConditionRows{{
    {"KEY",         {kKey,       kNone,     kNone,    kNone}},     //  0
    {"BUBBLE",      {kNumber3,   kNumber4,  kNumber1, kNumber2}},  //  1
    {"ALTITUDE",    {kNumber1,   kNumber2,  kNone,    kNone}},     //  2
    {"DME",         {kNumber1,   kNone,     kNone,    kNone}},     //  3
    {"COM",         {kFrequency, kNone,     kNone,    kNone}},     //  4
    {"NAV1",        {kFrequency, kNone,     kNone,    kNone}},     //  5
    {"NAV2",        {kFrequency, kNone,     kNone,    kNone}},     //  6
    {"PITCH",       {kNumber1,   kNumber2,  kNone,    kNone}},     //  7
    {"BANK",        {kNumber1,   kNumber2,  kNone,    kNone}},     //  8
    {"HEADING",     {kNumber1,   kNumber2,  kNone,    kNone}},     //  9
    {"AIRSPEED",    {kNumber1,   kNumber2,  kNone,    kNone}},     // 10
    {"GROUNDSPEED", {kNumber1,   kNumber2,  kNone,    kNone}},     // 11
    {"FLAPS",       {kNumber1,   kNumber2,  kNone,    kNone}},     // 12
    {"POWER",       {kNumber1,   kNumber2,  kNone,    kNone}},     // 13
    {"",            {kNone,      kNone,     kNone,    kNone}},     // 14
    {"GEARUP",      {kNone,      kNone,     kNone,    kNone}},     // 15
    {"GEARDOWN",    {kNone,      kNone,     kNone,    kNone}},     // 16
    {"JETENGINE",   {kNone,      kNone,     kNone,    kNone}},     // 17
    {"PROPENGINE",  {kNone,      kNone,     kNone,    kNone}},     // 18
    {"VARTEST",     {kVariable,  kNumber1,  kNumber2, kNone}},     // 19
    {"VARMASK",     {kVariable,  kKey,      kNone,    kNone}},     // 20
    {"RADIAL",      {kNumber3,   kNumber4,  kNumber1, kNumber2}},  // 21
    {"GSLOPE",      {kNumber3,   kNumber4,  kNumber1, kNumber2}},  // 22
    {"COURSE",      {kNumber1,   kNumber2,  kNone,    kNone}},     // 23
    {"CYLINDER",    {kNumber3,   kNumber4,  kNumber1, kNumber2}},  // 24
    {"XPNDR",       {kDigitCode, kNone,     kNone,    kNone}},     // 25
    {"ADF",         {kDigitCode, kNone,     kNone,    kNone}},     // 26
    {"ALTAGL",      {kNumber1,   kNumber2,  kNone,    kNone}},     // 27
}};
// clang-format on
}  // namespace detail

inline constexpr const std::array<Condition, 28>& kConditionTable = detail::kConditionRows;

// The number of arguments: the kinds before the first kNone.
constexpr std::size_t ArgumentCount(const Condition& condition) {
  std::size_t count = 0;
  while (count < condition.kinds.size() && condition.kinds[count] != ArgKind::kNone) ++count;
  return count;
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
