// What each statement of the language looks like and does, in one line
// each: the texts that the editor server shows on hover and beside its
// completions. The language reference describes the same statements and
// keeps to these words.
//
// One row per statement, in StatementTable order, then ELSE, ENDIF and the
// assignment, which the StatementTable does not name as keywords.
#pragma once

#include <array>
#include <string_view>

#include "tables/statement_table.h"

namespace veldor::tables {

struct StatementReference {
  std::string_view keyword;  // as the StatementTable has it; ":=" for the assignment
  std::string_view form;
  std::string_view meaning;
};

// clang-format off
inline constexpr std::array<StatementReference, 24> kStatementReference{{
    {"EOF",         "EOF",                                  "a statement without operands; the compiler adds no end record of its own"},
    {"IF",          "IF condition(arguments) ... [ELSE ...] ENDIF", "runs the then-part when the condition holds, otherwise the else-part"},
    {"GOTO",        "GOTO label",                           "continues at the label"},
    {"PLAY",        "PLAY \"text\"",                        "plays a sound"},
    {"PRINT",       "PRINT \"text\"",                       "shows a message"},
    {"SETPOSITION", "SETPOSITION(x, y, z)",                 "puts the aircraft at a position"},
    {"WAIT",        "WAIT(seconds)",                        "pauses"},
    {"ONCRASH",     "ONCRASH label",                        "where to continue after a crash"},
    {"GOSUB",       "GOSUB label",                          "calls the label; RETURN comes back"},
    {"RETURN",      "RETURN",                               "returns from the last GOSUB"},
    {"SETVAR",      "SETVAR(variable, integer)",            "sets a variable to an integer"},
    {"ADDVAR",      "ADDVAR(variable, integer)",            "adds an integer to a variable"},
    {"PRINTVAR",    "PRINTVAR(variable, \"text\")",         "shows a text and a variable's value"},
    {"MOVEVAR",     "MOVEVAR(from, to)",                    "copies one variable to another"},
    {"RESET",       "RESET",                                "a statement without operands"},
    {"VIEW",        "VIEW(number, \"text\")",               "sets a view"},
    {"ONSTALL",     "ONSTALL label",                        "where to continue after a stall"},
    {"RETURN2",     "RETURN2",                              "a statement without operands"},
    {"NOMENU",      "NOMENU",                               "a statement without operands"},
    {"MENU",        "MENU",                                 "a statement without operands"},
    {"ELSE",        "ELSE",                                 "starts the else-part of the innermost open IF block"},
    {"ENDIF",       "ENDIF",                                "closes the innermost open IF block"},
    {"label:",      "name:",                                "defines a label at this point: where the next record begins"},
    {":=",          "target := operand [operator operand]...", "sets a variable to an expression over variables, which the simulator works out in the order written"},
}};
// clang-format on

// The row of a keyword written in upper case, or null.
constexpr const StatementReference* FindStatementReference(std::string_view keyword) {
  for (const StatementReference& row : kStatementReference)
    if (row.keyword == keyword) return &row;
  return nullptr;
}

namespace detail {
// A search of its own: the sanitizers' builds cannot compare the pointer
// that FindStatementReference gives in a constant expression.
constexpr bool HasReference(std::string_view keyword) {
  for (const StatementReference& row : kStatementReference)
    if (row.keyword == keyword) return true;
  return false;
}

constexpr bool EveryKeywordHasAReference() {
  for (const Statement& statement : kStatementTable)
    if (!statement.keyword.empty() && !HasReference(statement.keyword)) return false;
  return true;
}
}  // namespace detail

static_assert(detail::EveryKeywordHasAReference(), "each statement keyword has its line");

}  // namespace veldor::tables
