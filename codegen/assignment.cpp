#include "codegen/assignment.h"

#include <array>

#include "codegen/operands.h"
#include "codegen/variables.h"
#include "tables/operator_table.h"
#include "tables/statement_table.h"

namespace veldor::codegen {

namespace {
constexpr auto kAssignmentOpcode = static_cast<std::uint16_t>(tables::Opcode::kAssignment);
// The ExpressionEnd; its first 0 stands where the next OperatorNumber would.
constexpr std::array<std::uint16_t, 3> kExpressionEnd{0, kAssignmentOpcode, 0};
}  // namespace

// assignment -> target ":" "=" operand { operator operand } end-of-line
// The record's length is known only at its end, so its NextLink holds its own
// offset until the ExpressionEnd is written, and is patched then.
void CompileAssignment(Context& context, std::string_view target) {
  source::Scanner& scanner = context.scanner;
  AdventureWriter& writer = context.writer;
  writer.WriteWord(kAssignmentOpcode);
  const auto targetAddress = ResolveVariable(scanner, target);
  if (!targetAddress) ReportError(ErrorCode::kUnknownStatement);
  scanner.ExpectChar(':');
  scanner.ExpectChar('=');

  const std::uint16_t nextLinkField = writer.EndOffset();
  writer.WriteWord(nextLinkField);
  writer.WriteWord(*targetAddress);
  writer.WriteWord(ReadVariable(scanner));
  // An operator must stand on the operand's line; the line's end ends the expression.
  for (char ch = 0; scanner.NextChar(ch);) {
    const auto operatorNumber = tables::OperatorNumber(ch);
    if (!operatorNumber) ReportError(ErrorCode::kUnknownOperator);
    writer.WriteWord(*operatorNumber);
    writer.WriteWord(ReadVariable(scanner));
  }
  for (const std::uint16_t word : kExpressionEnd) writer.WriteWord(word);
  writer.PatchField(nextLinkField);
}

}  // namespace veldor::codegen
