#include "codegen/operand_statements.h"

#include <string>

#include "codegen/operands.h"

namespace veldor::codegen {

namespace {
// Bytes of a record after its Opcode, up to the operands' own bytes.
constexpr std::uint16_t kLinkAndTwoWords = 6;   // NextLink, two words
constexpr std::uint16_t kLinkAndNumber = 6;     // NextLink, one FixedPoint
constexpr std::uint16_t kLinkAndThreeNumbers = 14;
constexpr std::uint16_t kLinkAndTerminator = 3;  // NextLink, the text's zero byte
constexpr std::uint16_t kAddressBytes = 2;
constexpr std::uint16_t kFixedPointBytes = 4;

std::uint16_t TextLength(const std::string& text) { return static_cast<std::uint16_t>(text.size()); }

// "(" variable "," operand ")", then the variable's address and the operand's
// word: the shape of SETVAR, ADDVAR and MOVEVAR.
template <typename ReadOperand>
void CompileVariableAndWord(Context& context, ReadOperand readOperand) {
  context.writer.WriteNextLink(kLinkAndTwoWords);
  context.scanner.ExpectChar('(');
  const std::uint16_t address = ReadVariable(context.scanner);
  context.scanner.ExpectChar(',');
  const std::uint16_t operand = readOperand(context.scanner);
  context.scanner.ExpectChar(')');
  context.writer.WriteWord(address);
  context.writer.WriteWord(operand);
}

}  // namespace

// SETVAR|ADDVAR "(" variable "," integer ")"
void CompileVariableInteger(Context& context) { CompileVariableAndWord(context, ReadIntegerOperand); }

// WAIT "(" number ")"
void CompileOneNumber(Context& context) {
  context.writer.WriteNextLink(kLinkAndNumber);
  context.scanner.ExpectChar('(');
  const double number = ReadNumber(context.scanner);
  context.scanner.ExpectChar(')');
  context.writer.WriteFixedPoint(number);
}

// MOVEVAR "(" variable "," variable ")"
void CompileTwoVariables(Context& context) { CompileVariableAndWord(context, ReadVariable); }

// PLAY|PRINT quoted-text
void CompileText(Context& context) {
  const std::string text = ReadText(context.scanner);
  context.writer.WriteNextLink(TextLength(text) + kLinkAndTerminator);
  context.writer.WriteText(text, true);
}

// SETPOSITION "(" number "," number "," number ")"
// Each number is written as soon as it is read, before its separator.
void CompileThreeNumbers(Context& context) {
  context.writer.WriteNextLink(kLinkAndThreeNumbers);
  context.scanner.ExpectChar('(');
  for (const char separator : {',', ',', ')'}) {
    context.writer.WriteFixedPoint(ReadNumber(context.scanner));
    context.scanner.ExpectChar(separator);
  }
}

// PRINTVAR "(" variable "," quoted-text ")"
void CompileVariableText(Context& context) {
  context.scanner.ExpectChar('(');
  const std::uint16_t address = ReadVariable(context.scanner);
  context.scanner.ExpectChar(',');
  const std::string text = ReadText(context.scanner);
  context.scanner.ExpectChar(')');
  context.writer.WriteNextLink(TextLength(text) + kLinkAndTerminator + kAddressBytes);
  context.writer.WriteWord(address);
  context.writer.WriteText(text, true);
}

// VIEW "(" number "," quoted-text ")"
void CompileNumberText(Context& context) {
  context.scanner.ExpectChar('(');
  const double number = ReadNumber(context.scanner);
  context.scanner.ExpectChar(',');
  const std::string text = ReadText(context.scanner);
  context.scanner.ExpectChar(')');
  context.writer.WriteNextLink(TextLength(text) + kLinkAndTerminator + kFixedPointBytes);
  context.writer.WriteFixedPoint(number);
  context.writer.WriteText(text, true);
}

}  // namespace veldor::codegen
