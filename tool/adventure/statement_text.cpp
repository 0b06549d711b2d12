#include "tool/adventure/statement_text.h"

#include <algorithm>
#include <optional>

#include "tables/operator_table.h"
#include "tables/variable_table.h"
#include "tool/adventure/operand_text.h"

namespace veldor::tool {

namespace {

using tables::FieldKind;
using tables::StatementKind;

constexpr std::string_view kAssign = ":=";

// Room for the longest piece made in a buffer: a text of a whole line, its
// double quotes included.
constexpr std::size_t kMadeRoom = std::max<std::size_t>(kMaxTextBytes + 2, kShortTextRoom);

// An assignment's target is its statement word, so a variable name must not
// be read as a statement: it is no keyword, no ELSE or ENDIF, and does not
// end in ':'.
constexpr bool NoVariableReadsAsStatement() {
  for (const tables::Variable& variable : tables::kVariableTable) {
    if (variable.name == tables::kElseWord || variable.name == tables::kEndifWord ||
        variable.name.ends_with(':'))
      return false;
    for (const tables::Statement& statement : tables::kStatementTable)
      if (variable.name == statement.keyword) return false;
  }
  return true;
}
static_assert(NoVariableReadsAsStatement());

// The operand fields of a record in turn, each as the piece it is written
// as. A piece's text is a table's own, a number's from the texts already
// made, or made in a buffer that the next piece reuses.
class Operands {
 public:
  Operands(const DecodedRecord& record, TextForm form, FixedPointTexts& numbers)
      : record_(record), form_(form), numbers_(numbers) {}

  // The next operand's piece, or nothing after the last.
  std::optional<Piece> Next() {
    while (next_ < record_.fields.size()) {
      if (auto piece = PieceOf(record_.fields[next_++])) return piece;
    }
    return std::nullopt;
  }

 private:
  // The piece of one field, or nothing for the fields of the frame.
  std::optional<Piece> PieceOf(const DecodedField& field) {
    switch (field.kind) {
      case FieldKind::kOpcode:
      case FieldKind::kNextLink:
      case FieldKind::kArguments:
      case FieldKind::kExpressionEnd: return std::nullopt;
      case FieldKind::kJumpTarget:
        if (record_.opcode == tables::Opcode::kIf || record_.isElse) return std::nullopt;
        return Made(WriteLabelName(made_, static_cast<std::uint16_t>(field.value)));
      case FieldKind::kConditionIndex: return Piece{tables::kConditionTable[field.value].name};
      case FieldKind::kText: return TextPiece(record_.TextOf(field));
      case FieldKind::kFixedPoint:
        return Piece{numbers_.Text(static_cast<std::uint16_t>(field.value & 0xFFFF),
                                   static_cast<std::uint16_t>(field.value >> 16))};
      case FieldKind::kAddress:
        if (const auto name = VariableName(static_cast<std::uint16_t>(field.value)))
          return Piece{*name};
        return Made(WriteMemoryReference(made_, static_cast<std::uint16_t>(field.value)));
      case FieldKind::kInteger:
        return Made(WriteWordText(made_, static_cast<std::uint16_t>(field.value)));
      case FieldKind::kFrequencyWord:
        return Made(WriteFrequencyText(made_, static_cast<std::uint16_t>(field.value)));
      case FieldKind::kKeyWord:
        // The key is read on the line of the "(" or "," before it.
        return Piece{Made(WriteKeyText(made_, static_cast<std::uint16_t>(field.value))).text, false,
                     false};
      case FieldKind::kDigitCode: return Piece{record_.TextOf(field)};
      case FieldKind::kExpression:
        // An operator is read on the line of the operand before it.
        return Piece{std::string_view(&tables::kOperatorTable[field.value - 1], 1), false, false};
    }
    return std::nullopt;
  }

  // A text between its double quotes: as it is, made in the buffer, which
  // has room for the longest a reading holds.
  Piece TextPiece(std::string_view text) {
    // Escaped, or longer than a reading holds, it is made as a string.
    if (form_ == TextForm::kEscaped || text.size() > kMaxTextBytes) {
      longText_ = form_ == TextForm::kEscaped ? EscapedText(text) : QuotedText(text);
      return Piece{longText_};
    }
    char* at = made_;
    *at++ = '"';
    at = std::copy(text.begin(), text.end(), at);
    *at++ = '"';
    return Made(at);
  }

  // The piece of the text made in the buffer, up to `end`.
  Piece Made(const char* end) { return Piece{{made_, static_cast<std::size_t>(end - made_)}}; }

  const DecodedRecord& record_;
  TextForm form_;
  FixedPointTexts& numbers_;
  std::size_t next_ = 0;
  char made_[kMadeRoom];
  std::string longText_;
};

// "(" operand { "," operand } ")"
void ArgumentList(Operands& operands, PieceSink& sink) {
  sink.Take({"("});
  for (bool first = true; auto operand = operands.Next(); first = false) {
    if (!first) {
      sink.Take({","});
      operand->spaced = true;
    }
    sink.Take(*operand);
  }
  sink.Take({")"});
}

// The pieces on one line.
class LineSink final : public PieceSink {
 public:
  void Take(const Piece& piece) override {
    if (piece.spaced && !line.empty()) line += ' ';
    line += piece.text;
  }
  std::string line;
};

}  // namespace

void StatementPieces(const DecodedRecord& record, TextForm form, FixedPointTexts& numbers,
                     PieceSink& sink) {
  if (record.isElse) return sink.Take({tables::kElseWord});
  const auto slot = static_cast<std::size_t>(record.opcode);
  const tables::Statement& statement = tables::kStatementTable[slot];
  Operands operands(record, form, numbers);
  switch (statement.kind) {
    case StatementKind::kAssignment:
      // target ":=" operand { operator operand }: the target is the statement word.
      sink.Take(*operands.Next());
      sink.Take({kAssign, true});
      while (auto operand = operands.Next()) {
        operand->spaced = true;
        sink.Take(*operand);
      }
      return;
    case StatementKind::kConditionBlock: {
      // IF condition "(" arguments ")"
      sink.Take({statement.keyword});
      Piece condition = *operands.Next();
      condition.spaced = true;
      sink.Take(condition);
      return ArgumentList(operands, sink);
    }
    case StatementKind::kNoOperands:
    case StatementKind::kNone: return sink.Take({statement.keyword});
    case StatementKind::kLabelReference:
    case StatementKind::kText: {
      sink.Take({statement.keyword});
      Piece operand = *operands.Next();
      operand.spaced = true;
      return sink.Take(operand);
    }
    default: sink.Take({statement.keyword}); return ArgumentList(operands, sink);
  }
}

std::string OneLine(const DecodedRecord& record, TextForm form) {
  LineSink sink;
  FixedPointTexts numbers;
  StatementPieces(record, form, numbers, sink);
  return std::move(sink.line);
}

}  // namespace veldor::tool
