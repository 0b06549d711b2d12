/*
 * Compiles one statement per call, steering by its first word. CompileStatement stores the word,
 * its span and a neutral opcode in the run's single Context, and Dispatch then tries keywords,
 * ENDIF, ELSE and labels before it falls back to an assignment. The chosen function pulls its
 * operands through that same Context, so the fields must be set before it is called. An error
 * leaves by exception, and FaultOf afterwards reads the state the statement left behind to say
 * where it lies.
 */
#include "codegen/statements.h"

#include "codegen/assignment.h"
#include "codegen/context.h"
#include "codegen/operand_statements.h"
#include "common/text.h"
#include "tables/name_index.h"

namespace veldor::codegen {

namespace {

using source::TokenKind;
using tables::StatementKind;

// The keywords: every slot but the empty one and the assignment's.
constexpr auto kKeywords = tables::IndexNames<64>(
    tables::NamesOf(tables::kStatementTable, [](const tables::Statement& statement) {
      // An excluded entry yields an empty name instead of being dropped, so a slot found in the
      // index is also the row in kStatementTable.
      const bool keyword =
          statement.kind != StatementKind::kNone && statement.kind != StatementKind::kAssignment;
      return keyword ? statement.keyword : std::string_view{};
    }));

std::optional<tables::Statement> StatementAt(int slot) {
  // The sentinel is no row of the table, so it must be caught before the cast.
  if (slot == tables::kNameNotFound) return std::nullopt;
  return tables::kStatementTable[static_cast<std::size_t>(slot)];
}

void CompileKeyword(Context& context, StatementKind kind) {
  switch (kind) {
    case StatementKind::kNoOperands: return CompileNoOperands(context);
    case StatementKind::kConditionBlock: return CompileIf(context);
    case StatementKind::kLabelReference: return CompileLabelStatement(context);
    case StatementKind::kText: return CompileText(context);
    case StatementKind::kThreeNumbers: return CompileThreeNumbers(context);
    case StatementKind::kOneNumber: return CompileOneNumber(context);
    case StatementKind::kVariableInteger: return CompileVariableInteger(context);
    case StatementKind::kVariableText: return CompileVariableText(context);
    case StatementKind::kTwoVariables: return CompileTwoVariables(context);
    case StatementKind::kNumberText: return CompileNumberText(context);
    case StatementKind::kNone:
    case StatementKind::kAssignment: return;  // never looked up as keywords
  }
}

// statement -> ENDIF | ELSE | keyword operands | name ":" | assignment
// Keywords are compared whole as the word reads upper-cased, so PRINTX is no
// keyword and GOTO: defines a label named GOTO. Neither ENDIF nor ELSE is a
// keyword, so the keywords, the most common words here, are looked up first.
// Gives the Opcode of the record written, if any.
std::optional<tables::Opcode> Dispatch(Context& context) {
  const std::string_view word = context.word;
  if (const auto statement = LookupStatementUpperCased(word)) {
    context.opcode = statement->opcode;
    // The opcode goes out before any operand, so it opens the record. The operand functions
    // receive nothing but the context, which is why the opcode is stored there as well.
    context.writer.WriteWord(static_cast<std::uint16_t>(statement->opcode));
    NoteToken(context, TokenKind::kKeyword, context.wordSpan,
              static_cast<std::uint16_t>(statement->opcode));
    CompileKeyword(context, statement->kind);
    return statement->opcode;
  }
  // ENDIF has no opcode to report: its token carries 0 and the statement is told without one.
  if (EqualsUpperCase(word, tables::kEndifWord)) {
    NoteToken(context, TokenKind::kKeyword, context.wordSpan, 0);
    CompileEndif(context);
    return std::nullopt;
  }
  if (EqualsUpperCase(word, tables::kElseWord)) {
    NoteToken(context, TokenKind::kKeyword, context.wordSpan,
              static_cast<std::uint16_t>(tables::Opcode::kGoto));
    CompileElse(context);
    return tables::Opcode::kGoto;
  }
  // Only the last character counts: X: defines a label, while X:= and := go on to the assignment.
  if (word.ends_with(':')) {
    DefineLabel(context);
    return std::nullopt;
  }
  // Whatever matched nothing above ends up here, so a misspelt keyword is treated as the start of
  // an assignment.
  CompileAssignment(context);
  return tables::Opcode::kAssignment;
}

// Tells the observer of the statement just compiled; out of line, as
// `TellToken` is.
[[gnu::noinline]] void TellStatement(source::Observer& observer, const Context& context,
                                     std::optional<tables::Opcode> opcode,
                                     std::uint16_t recordOffset) {
  if (!observer.told().statements) return;
  // The length is the writer's growth since the statement began: from offset 100 to 106 it is 6,
  // and 0 when nothing was written.
  observer.OnStatement(
      {.opcode = opcode,
       .recordOffset = recordOffset,
       .recordLength = static_cast<std::uint16_t>(context.writer.EndOffset() - recordOffset),
       .range = context.scanner.RangeOf(context.StatementSpan())});
}

}  // namespace

std::optional<tables::Statement> LookupStatement(std::string_view word) {
  return StatementAt(kKeywords.Find(word));
}

std::optional<tables::Statement> LookupStatementUpperCased(std::string_view word) {
  return StatementAt(kKeywords.FindUpperCased(word));
}

void StatementCompiler::CompileStatement(std::string_view word) {
  context_.word = word;
  // Both this span and the record offset are taken before Dispatch, because reading operands moves
  // the scanner on and writing moves the end of the output.
  context_.wordSpan = scanner_.LastItem();
  context_.opcode = tables::Opcode::kUnused;
  const std::uint16_t recordOffset = writer_.EndOffset();
  const std::optional<tables::Opcode> opcode = Dispatch(context_);
  if (source::Observer* observer = scanner_.observer()) [[unlikely]]
    TellStatement(*observer, context_, opcode, recordOffset);
}

SourceSpan StatementCompiler::FaultOf(const detail::RunAborted& aborted,
                                      std::vector<SourceSpan>& related) const {
  const ErrorCode code = aborted.diagnostic.code;
  if (code == ErrorCode::kLabelNotFound) {
    related = labels_.WaitingReferences();
    if (!related.empty()) related.erase(related.begin());
  } else if (code == ErrorCode::kIfWithoutEndif) {
    // The innermost IF comes first, as InnermostIf relies on, and is dropped here: with three IFs
    // open, `related` keeps the outer two. Erasing from an empty list would be undefined, hence
    // the test.
    related = blocks_.OpenIfs();
    if (!related.empty()) related.erase(related.begin());
  }
  // A place given with the error wins, even for a full table. The word's span is still that of the
  // failing statement, since only CompileStatement replaces it.
  if (aborted.fault) return *aborted.fault;
  if (IsOutOfRoom(code)) return {context_.wordSpan.begin, scanner_.ConsumedEnd()};
  return scanner_.LastItem();
}

}  // namespace veldor::codegen
