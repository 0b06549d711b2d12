#include "codegen/assignment.h"

#include "codegen/context.h"
#include "codegen/operands.h"
#include "codegen/variables.h"
#include "common/errors.h"
#include "tables/operator_table.h"
#include "tables/record_layouts.h"

namespace veldor::codegen {

// assignment -> target ":" "=" operand { operator operand } end-of-line
// The record's length is known only at its end, so its NextLink holds its own
// offset until the ExpressionEnd is written, and is patched then.
void CompileAssignment(Context& context) {
  source::Scanner& scanner = context.scanner;
  AdventureWriter& writer = context.writer;
  writer.WriteWord(static_cast<std::uint16_t>(tables::Opcode::kAssignment));
  const ResolvedVariable target = ResolveVariable(scanner, context.word, context.wordSpan);
  if (!target.address) RaiseErrorAt(ErrorCode::kUnknownStatement, target.span);
  NoteVariable(context, target);
  Expect(context, ':');
  Expect(context, '=');

  const std::uint16_t nextLinkField = writer.EndOffset();
  writer.WriteWord(nextLinkField);
  writer.WriteWord(*target.address);
  writer.WriteWord(ReadVariable(context));
  // An operator must stand on the operand's line; the line's end ends the expression.
  for (char ch = 0; scanner.NextChar(ch);) {
    const auto operatorNumber = tables::OperatorNumber(ch);
    if (!operatorNumber) RaiseError(ErrorCode::kUnknownOperator);
    NoteToken(context, source::TokenKind::kOperator, scanner.LastItem(), *operatorNumber);
    writer.WriteWord(*operatorNumber);
    writer.WriteWord(ReadVariable(context));
  }
  for (const std::uint16_t word : tables::kExpressionEnd) writer.WriteWord(word);
  FixUpField(context, nextLinkField, source::FixUpCause::kAssignmentEnd);
}

}  // namespace veldor::codegen
