// The statement keywords and their Opcodes.
//
// A keyword's slot number is the Opcode its record starts with. Slot 12 is
// empty, and slot 19 holds ":=", the Opcode of the assignment record, which is
// written by the assignment and never looked up as a keyword.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veldor::tables {

enum class Opcode : std::uint16_t {
  kEof = 0,
  kIf = 1,
  kGoto = 2,
  kPlay = 3,
  kPrint = 4,
  kSetPosition = 5,
  kWait = 6,
  kOnCrash = 7,
  kGoSub = 8,
  kReturn = 9,
  kSetVar = 10,
  kAddVar = 11,
  kUnused = 12,
  kPrintVar = 13,
  kMoveVar = 14,
  kReset = 15,
  kView = 16,
  kOnStall = 17,
  kReturn2 = 18,
  kAssignment = 19,
  kNoMenu = 20,
  kMenu = 21,
};

// How `CompileStatement` hands on a statement once its Opcode is written.
enum class StatementKind : std::uint8_t {
  kNone,  // the empty slot
  kNoOperands,
  kConditionBlock,   // IF
  kLabelReference,   // GOTO, GOSUB, ONCRASH, ONSTALL
  kText,             // PLAY, PRINT
  kThreeNumbers,     // SETPOSITION
  kOneNumber,        // WAIT
  kVariableInteger,  // SETVAR, ADDVAR
  kVariableText,     // PRINTVAR
  kTwoVariables,     // MOVEVAR
  kNumberText,       // VIEW
  kAssignment,       // ":=", reached only through the assignment
};

struct Statement {
  std::string_view keyword;
  Opcode opcode;
  StatementKind kind;
};

// clang-format off
inline constexpr std::array<Statement, 22> kStatementTable{{
    {"EOF",         Opcode::kEof,         StatementKind::kNoOperands},
    {"IF",          Opcode::kIf,          StatementKind::kConditionBlock},
    {"GOTO",        Opcode::kGoto,        StatementKind::kLabelReference},
    {"PLAY",        Opcode::kPlay,        StatementKind::kText},
    {"PRINT",       Opcode::kPrint,       StatementKind::kText},
    {"SETPOSITION", Opcode::kSetPosition, StatementKind::kThreeNumbers},
    {"WAIT",        Opcode::kWait,        StatementKind::kOneNumber},
    {"ONCRASH",     Opcode::kOnCrash,     StatementKind::kLabelReference},
    {"GOSUB",       Opcode::kGoSub,       StatementKind::kLabelReference},
    {"RETURN",      Opcode::kReturn,      StatementKind::kNoOperands},
    {"SETVAR",      Opcode::kSetVar,      StatementKind::kVariableInteger},
    {"ADDVAR",      Opcode::kAddVar,      StatementKind::kVariableInteger},
    {"",            Opcode::kUnused,      StatementKind::kNone},
    {"PRINTVAR",    Opcode::kPrintVar,    StatementKind::kVariableText},
    {"MOVEVAR",     Opcode::kMoveVar,     StatementKind::kTwoVariables},
    {"RESET",       Opcode::kReset,       StatementKind::kNoOperands},
    {"VIEW",        Opcode::kView,        StatementKind::kNumberText},
    {"ONSTALL",     Opcode::kOnStall,     StatementKind::kLabelReference},
    {"RETURN2",     Opcode::kReturn2,     StatementKind::kNoOperands},
    {":=",          Opcode::kAssignment,  StatementKind::kAssignment},
    {"NOMENU",      Opcode::kNoMenu,      StatementKind::kNoOperands},
    {"MENU",        Opcode::kMenu,        StatementKind::kNoOperands},
}};
// clang-format on

namespace detail {
constexpr bool SlotsMatchOpcodes() {
  for (std::size_t slot = 0; slot < kStatementTable.size(); ++slot)
    if (static_cast<std::size_t>(kStatementTable[slot].opcode) != slot) return false;
  return true;
}
}  // namespace detail

// The two words of an IF block that are recognised before the table: they
// write no Opcode of their own.
inline constexpr std::string_view kElseWord = "ELSE";
inline constexpr std::string_view kEndifWord = "ENDIF";

static_assert(detail::SlotsMatchOpcodes(), "a keyword's slot is its Opcode");
static_assert(kStatementTable[12].keyword.empty(), "slot 12 is empty");

}  // namespace veldor::tables
