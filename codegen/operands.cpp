#include "codegen/operands.h"

#include "codegen/variables.h"
#include "source/numbers.h"

namespace veldor::codegen {

std::uint16_t ReadVariable(source::Scanner& scanner) {
  std::string word;
  if (!scanner.NextToken(word)) ReportError(ErrorCode::kUnexpectedEnd);
  const auto address = ResolveVariable(scanner, source::UpperCase(word));
  if (!address) ReportError(ErrorCode::kUnknownVariable);
  return *address;
}

std::uint16_t ReadIntegerOperand(source::Scanner& scanner) {
  std::int16_t value = 0;
  if (!scanner.ReadInteger(value)) ReportError(ErrorCode::kUnexpectedEnd);
  return static_cast<std::uint16_t>(value);
}

double ReadNumber(source::Scanner& scanner) {
  double value = 0.0;
  if (!scanner.ReadReal(value)) ReportError(ErrorCode::kUnexpectedEnd);
  return value;
}

std::string ReadText(source::Scanner& scanner) {
  scanner.ExpectChar('"');
  std::string text;
  if (!scanner.ReadQuotedText(text)) ReportError(ExpectedCharacter('"'));
  return text;
}

}  // namespace veldor::codegen
