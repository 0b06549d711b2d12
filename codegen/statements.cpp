#include "codegen/statements.h"

#include <string>

#include "codegen/assignment.h"
#include "codegen/operand_statements.h"
#include "source/numbers.h"

namespace veldor::codegen {

namespace {
constexpr std::uint16_t kLinkOnly = 2;  // a no-operand record: just its NextLink
}  // namespace

std::optional<tables::Statement> LookupStatement(std::string_view word) {
  for (const tables::Statement& statement : tables::kStatementTable) {
    if (statement.kind == tables::StatementKind::kNone ||
        statement.kind == tables::StatementKind::kAssignment)
      continue;
    if (statement.keyword == word) return statement;
  }
  return std::nullopt;
}

// statement -> ENDIF | ELSE | keyword operands | name ":" | assignment
// Keywords are compared whole after upper-casing, so PRINTX is no keyword and
// GOTO: defines a label named GOTO.
void StatementCompiler::CompileStatement(std::string_view word) {
  const std::string upper = source::UpperCase(word);
  if (upper == tables::kEndifWord) return blocks_.CompileEndif(writer_);
  if (upper == tables::kElseWord) return blocks_.CompileElse(writer_);
  if (const auto statement = LookupStatement(upper)) {
    writer_.WriteWord(static_cast<std::uint16_t>(statement->opcode));
    return CompileKeyword(*statement);
  }
  if (upper.ends_with(':'))
    return labels_.DefineLabel(writer_, std::string_view(upper).substr(0, upper.size() - 1));
  Context context{scanner_, writer_};
  CompileAssignment(context, upper);
}

void StatementCompiler::CompileKeyword(const tables::Statement& statement) {
  using tables::StatementKind;
  Context context{scanner_, writer_};
  switch (statement.kind) {
    case StatementKind::kNoOperands: return writer_.WriteNextLink(kLinkOnly);
    case StatementKind::kConditionBlock: return blocks_.CompileIf(context);
    case StatementKind::kLabelReference:
      return labels_.CompileLabelStatement(context, statement.opcode);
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

}  // namespace veldor::codegen
