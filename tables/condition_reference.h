// What each condition of an IF tests and what its arguments mean, in one
// line each: the texts that the editor server shows on hover and beside its
// completions. The compiler checks only the form of the arguments; what they
// mean is the simulator's reading, which these words follow.
//
// One row per condition, in ConditionTable order (row 14, which no name
// selects, included with an empty name).
#pragma once

#include <array>
#include <string_view>

#include "tables/condition_table.h"

namespace veldor::tables {

struct ConditionReference {
  std::string_view name;       // as the ConditionTable has it
  std::string_view form;       // the call with its arguments named
  std::string_view tests;      // what holds when the IF takes its then-part
  std::string_view arguments;  // what the named arguments mean; empty without any
};

inline constexpr std::array<ConditionReference, 28> kConditionReference{{
    {"KEY", "KEY(key)", "a key is pressed",
     "key: a character in double quotes (its scan code) or the scan code as an integer"},
    {"BUBBLE", "BUBBLE(x, y, from, to)", "the aircraft is within a region around a point",
     "x, y: the point; from, to: the extent of the region, from the first number to the second"},
    {"ALTITUDE", "ALTITUDE(from, to)", "the altitude lies in a range",
     "from, to: the range, from the first number to the second"},
    {"DME", "DME(distance)", "the DME distance is within a limit", "distance: the limit"},
    {"COM", "COM(frequency)", "the COM radio is tuned to a frequency",
     "frequency: the frequency, as 121.75"},
    {"NAV1", "NAV1(frequency)", "the first NAV radio is tuned to a frequency",
     "frequency: the frequency, as 108.10"},
    {"NAV2", "NAV2(frequency)", "the second NAV radio is tuned to a frequency",
     "frequency: the frequency, as 108.10"},
    {"PITCH", "PITCH(from, to)", "the pitch lies in a range",
     "from, to: the range, from the first number to the second"},
    {"BANK", "BANK(from, to)", "the bank lies in a range",
     "from, to: the range, from the first number to the second"},
    {"HEADING", "HEADING(from, to)", "the heading lies in a range",
     "from, to: the range, from the first number to the second"},
    {"AIRSPEED", "AIRSPEED(from, to)", "the airspeed lies in a range",
     "from, to: the range, from the first number to the second"},
    {"GROUNDSPEED", "GROUNDSPEED(from, to)", "the ground speed lies in a range",
     "from, to: the range, from the first number to the second"},
    {"FLAPS", "FLAPS(from, to)", "the flaps' setting lies in a range",
     "from, to: the range, from the first number to the second"},
    {"POWER", "POWER(from, to)", "the engine power lies in a range",
     "from, to: the range, from the first number to the second"},
    {"", "", "", ""},
    {"GEARUP", "GEARUP()", "the landing gear is up", ""},
    {"GEARDOWN", "GEARDOWN()", "the landing gear is down", ""},
    {"JETENGINE", "JETENGINE()", "the aircraft has jet engines", ""},
    {"PROPENGINE", "PROPENGINE()", "the aircraft has propeller engines", ""},
    {"VARTEST", "VARTEST(variable, from, to)", "a variable's value lies in a range",
     "variable: the variable or MEM[n] tested; from, to: the range, from the first number to the "
     "second"},
    {"VARMASK", "VARMASK(variable, mask)", "a variable has the bits of a mask set",
     "variable: the variable or MEM[n] tested; mask: the bits, an integer or a character in double "
     "quotes"},
    {"RADIAL", "RADIAL(a, b, from, to)", "the aircraft is on a range of radials",
     "a, b: the first pair, as the simulator reads it; from, to: the range, from the first number "
     "to the second"},
    {"GSLOPE", "GSLOPE(a, b, from, to)", "the aircraft is within a range of the glide slope",
     "a, b: the first pair, as the simulator reads it; from, to: the range, from the first number "
     "to the second"},
    {"COURSE", "COURSE(from, to)", "the course lies in a range",
     "from, to: the range, from the first number to the second"},
    {"CYLINDER", "CYLINDER(x, y, from, to)", "the aircraft is within a cylinder around a point",
     "x, y: the point; from, to: the extent of the cylinder, from the first number to the second"},
    {"XPNDR", "XPNDR(code)", "the transponder is set to a code",
     "code: the four-digit code, as 1200"},
    {"ADF", "ADF(code)", "the ADF is tuned to a frequency",
     "code: the frequency's four digits, as 0344"},
    {"ALTAGL", "ALTAGL(from, to)", "the altitude above the ground lies in a range",
     "from, to: the range, from the first number to the second"},
}};

namespace detail {
constexpr std::size_t Commas(std::string_view text) {
  std::size_t commas = 0;
  for (const char ch : text) commas += ch == ',' ? 1 : 0;
  return commas;
}

// Each row names its condition and as many arguments as the condition takes.
constexpr bool ReferenceFollowsConditions() {
  for (std::size_t i = 0; i < kConditionTable.size(); ++i) {
    const Condition& condition = kConditionTable[i];
    const ConditionReference& row = kConditionReference[i];
    if (row.name != condition.name) return false;
    if (condition.name.empty()) continue;
    const std::size_t count = ArgumentCount(condition);
    if (!row.form.starts_with(condition.name) || row.form.find("()") != std::string_view::npos) {
      if (count != 0) return false;
    } else if (Commas(row.form) + 1 != count) {
      return false;
    }
    if ((count == 0) != row.arguments.empty()) return false;
  }
  return true;
}
}  // namespace detail

static_assert(detail::ReferenceFollowsConditions(), "one row per condition, its arguments named");

}  // namespace veldor::tables
