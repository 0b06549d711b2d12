/*
 * Turns a decoded record back into the words of its statement. The record's fields are first
 * mapped, in their order, to operand pieces, and fields that only frame the record yield none. The
 * statement table then supplies the keyword and the kind, which decides how keyword, operands and
 * punctuation are put together. Each piece carries its own spacing and wrapping flags, so a layout
 * can break lines between pieces or join them all into one line.
 */
#include "tool/statement_text.h"

#include <optional>

#include "tables/operator_table.h"
#include "tables/variable_table.h"
#include "tool/operand_text.h"

namespace veldor::tool {

namespace {

using tables::FieldKind;
using tables::StatementKind;

constexpr std::string_view kElse = "ELSE";
constexpr std::string_view kEndif = "ENDIF";
constexpr std::string_view kAssign = ":=";

// An assignment's target is its statement word, so a variable name must not
// be read as a statement: it is no keyword, no ELSE or ENDIF, and does not
// end in ':'.
constexpr bool NoVariableReadsAsStatement() {
  for (const tables::Variable& variable : tables::kVariableTable) {
    if (variable.name == kElse || variable.name == kEndif || variable.name.ends_with(':'))
      return false;
    for (const tables::Statement& statement : tables::kStatementTable)
      if (variable.name == statement.keyword) return false;
  }
  return true;
}
// Checked while compiling, so a table change that adds a clashing name stops the build.
static_assert(NoVariableReadsAsStatement());

// The piece of one operand field, or nothing for the fields of the frame.
std::optional<Piece> OperandPiece(const DecodedRecord& record, const DecodedField& field,
                                  TextForm form) {
  switch (field.kind) {
    case FieldKind::kOpcode:
    case FieldKind::kNextLink:
    case FieldKind::kArguments:
    case FieldKind::kExpressionEnd:
      return std::nullopt;
    case FieldKind::kJumpTarget:
      if (record.opcode == tables::Opcode::kIf || record.isElse) return std::nullopt;
      return Piece{LabelName(static_cast<std::uint16_t>(field.value))};
    case FieldKind::kConditionIndex:
      // The value indexes the table directly, so it must already be a valid condition index.
      return Piece{std::string(tables::kConditionTable[field.value].name)};
    case FieldKind::kText:
      return Piece{form == TextForm::kRaw ? QuotedText(field.text) : EscapedText(field.text)};
    case FieldKind::kFixedPoint:
      // The low word goes first and the high word second: 0x00018000 is passed as 0x8000, 0x0001.
      return Piece{FixedPointText(static_cast<std::uint16_t>(field.value & 0xFFFF),
                                 static_cast<std::uint16_t>(field.value >> 16))};
    case FieldKind::kAddress:
      return Piece{AddressText(static_cast<std::uint16_t>(field.value))};
    case FieldKind::kInteger:
      return Piece{WordText(static_cast<std::uint16_t>(field.value))};
    case FieldKind::kFrequencyWord:
      return Piece{FrequencyText(static_cast<std::uint16_t>(field.value))};
    case FieldKind::kKeyWord:
      // The key is read on the line of the "(" or "," before it.
      return Piece{KeyText(static_cast<std::uint16_t>(field.value)), false, false};
    case FieldKind::kDigitCode:
      return Piece{std::string(field.text)};
    case FieldKind::kExpression:
      // An operator is read on the line of the operand before it.
      return Piece{std::string(1, tables::kOperatorTable[field.value - 1]), false, false};
  }
  return std::nullopt;
}

// "(" operand { "," operand } ")"
void AppendArgumentList(std::vector<Piece>& pieces, std::vector<Piece>::iterator first,
                        std::vector<Piece>::iterator last) {
  pieces.push_back({"("});
  // The operands are moved out, so the caller must not use them again. Only those after a comma
  // get a blank before them, and their wrapping flag stays as it was. An empty range gives "()".
  for (auto operand = first; operand != last; ++operand) {
    if (operand != first) {
      pieces.push_back({","});
      operand->spaced = true;
    }
    pieces.push_back(std::move(*operand));
  }
  pieces.push_back({")"});
}

}  // namespace

std::vector<Piece> StatementPieces(const DecodedRecord& record, TextForm form) {
  // Decided by the flag before the opcode is looked at, since the opcode's table entry would
  // supply another keyword.
  if (record.isElse) return {{std::string(kElse)}};
  // The opcode is the row number, so the statement table must stay in opcode order.
  const auto slot = static_cast<std::size_t>(record.opcode);
  const tables::Statement& statement = tables::kStatementTable[slot];

  std::vector<Piece> operands;
  for (const DecodedField& field : record.fields)
    if (auto piece = OperandPiece(record, field, form)) operands.push_back(std::move(*piece));

  std::vector<Piece> pieces;
  switch (statement.kind) {
    case StatementKind::kAssignment:
      // target ":=" operand { operator operand }: the target is the statement word.
      pieces.push_back(std::move(operands.front()));
      pieces.push_back({std::string(kAssign), true});
      // Starts at the second operand because the first, the target, has been moved out. Operands
      // and operators alternate here, each with a blank before it.
      for (auto operand = operands.begin() + 1; operand != operands.end(); ++operand) {
        operand->spaced = true;
        pieces.push_back(std::move(*operand));
      }
      return pieces;
    case StatementKind::kConditionBlock:
      // IF condition "(" arguments ")"
      pieces.push_back({std::string(statement.keyword)});
      operands.front().spaced = true;
      pieces.push_back(std::move(operands.front()));
      // The condition's name is already moved out, so the list starts after it.
      AppendArgumentList(pieces, operands.begin() + 1, operands.end());
      return pieces;
    case StatementKind::kNoOperands:
    case StatementKind::kNone:
      return {{std::string(statement.keyword)}};
    case StatementKind::kLabelReference:
    case StatementKind::kText:
      pieces.push_back({std::string(statement.keyword)});
      operands.front().spaced = true;
      pieces.push_back(std::move(operands.front()));
      return pieces;
    // The remaining kinds keep their parentheses even when no operand was collected.
    default:
      pieces.push_back({std::string(statement.keyword)});
      AppendArgumentList(pieces, operands.begin(), operands.end());
      return pieces;
  }
}

std::string OneLine(const std::vector<Piece>& pieces) {
  std::string line;
  for (const Piece& piece : pieces) {
    // The wrapping flag plays no part here. The pieces "IF", spaced "C", "(", "1", ",", spaced
    // "2", ")" give "IF C(1, 2)".
    if (piece.spaced && !line.empty()) line += ' ';
    line += piece.text;
  }
  return line;
}

}  // namespace veldor::tool
