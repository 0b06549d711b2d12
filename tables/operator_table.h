// The operators of an assignment expression.
//
// An operator's position in the table, counted from 1, is the OperatorNumber
// written into the AssignmentRecord. The compiler gives them no other meaning.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace veldor::tables {

inline constexpr std::array<char, 7> kOperatorTable{{
    '+',  // 1
    '-',  // 2
    '*',  // 3
    '/',  // 4
    '&',  // 5
    '|',  // 6
    '^',  // 7
}};

// The OperatorNumber of ch, or nothing when ch is no operator.
constexpr std::optional<std::uint16_t> OperatorNumber(char ch) {
  for (std::size_t i = 0; i < kOperatorTable.size(); ++i)
    if (kOperatorTable[i] == ch) return static_cast<std::uint16_t>(i + 1);
  return std::nullopt;
}

static_assert(OperatorNumber('+') == 1 && OperatorNumber('^') == 7);
static_assert(!OperatorNumber('='));

}  // namespace veldor::tables
