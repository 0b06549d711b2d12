#include "codegen/operand_statements.h"

#include <array>
#include <cstring>
#include <string_view>

#include "codegen/context.h"
#include "codegen/operands.h"
#include "source/line_reader.h"
#include "tables/record_layouts.h"

namespace veldor::codegen {

namespace {

std::uint16_t TextLength(std::string_view text) { return static_cast<std::uint16_t>(text.size()); }

std::uint16_t LinkLength(const Context& context, std::uint16_t variableBytes = 0) {
  return tables::LinkLength(context.opcode, variableBytes);
}

// "(" variable "," operand ")", then the variable's address and the operand's
// word: the shape of SETVAR, ADDVAR and MOVEVAR.
template <typename ReadOperand>
void CompileVariableAndWord(Context& context, ReadOperand readOperand) {
  context.writer.WriteNextLink(LinkLength(context));
  Expect(context, '(');
  const std::uint16_t address = ReadVariable(context);
  Expect(context, ',');
  const std::uint16_t operand = readOperand(context);
  Expect(context, ')');
  context.writer.WriteWord(address);
  context.writer.WriteWord(operand);
}

// A quoted text kept while its statement reads on: the ')' after it may
// stand on a later line, which replaces the line that the text views. A text
// lies within one line, so it fits, and no memory is taken for it.
class KeptText {
 public:
  explicit KeptText(std::string_view text) : size_(text.size()) {
    std::memcpy(bytes_.data(), text.data(), size_);
  }
  std::string_view View() const { return {bytes_.data(), size_}; }

 private:
  std::size_t size_;
  std::array<char, source::kMaxLineLength> bytes_;
};

std::uint16_t ReadIntegerWord(Context& context) {
  const Operand<std::int16_t> integer = ReadInteger(context);
  const auto word = static_cast<std::uint16_t>(integer.value);
  NoteToken(context, source::TokenKind::kInteger, integer.span, word);
  return word;
}

}  // namespace

// EOF|RETURN|RESET|RETURN2|NOMENU|MENU
// Nothing more is read: a word that follows is the next statement.
void CompileNoOperands(Context& context) { context.writer.WriteNextLink(LinkLength(context)); }

// SETVAR|ADDVAR "(" variable "," integer ")"
void CompileVariableInteger(Context& context) { CompileVariableAndWord(context, ReadIntegerWord); }

// WAIT "(" number ")"
void CompileOneNumber(Context& context) {
  context.writer.WriteNextLink(LinkLength(context));
  Expect(context, '(');
  const Operand<double> number = ReadNumber(context);
  Expect(context, ')');
  WriteNumber(context, number);
}

// MOVEVAR "(" variable "," variable ")"
void CompileTwoVariables(Context& context) { CompileVariableAndWord(context, ReadVariable); }

// PLAY|PRINT quoted-text
void CompileText(Context& context) {
  const std::string_view text = ReadText(context);
  context.writer.WriteNextLink(LinkLength(context, TextLength(text)));
  context.writer.WriteText(text, true);
}

// SETPOSITION "(" number "," number "," number ")"
// Each number is written as soon as it is read, before its separator.
void CompileThreeNumbers(Context& context) {
  context.writer.WriteNextLink(LinkLength(context));
  Expect(context, '(');
  for (const char separator : {',', ',', ')'}) {
    WriteNumber(context, ReadNumber(context));
    Expect(context, separator);
  }
}

// PRINTVAR "(" variable "," quoted-text ")"
// The text is kept: the ')' after it may stand on a later line.
void CompileVariableText(Context& context) {
  Expect(context, '(');
  const std::uint16_t address = ReadVariable(context);
  Expect(context, ',');
  const KeptText kept(ReadText(context));
  Expect(context, ')');
  const std::string_view text = kept.View();
  context.writer.WriteNextLink(LinkLength(context, TextLength(text)));
  context.writer.WriteWord(address);
  context.writer.WriteText(text, true);
}

// VIEW "(" number "," quoted-text ")"
// The text is kept: the ')' after it may stand on a later line.
void CompileNumberText(Context& context) {
  Expect(context, '(');
  const Operand<double> number = ReadNumber(context);
  Expect(context, ',');
  const KeptText kept(ReadText(context));
  Expect(context, ')');
  const std::string_view text = kept.View();
  context.writer.WriteNextLink(LinkLength(context, TextLength(text)));
  WriteNumber(context, number);
  context.writer.WriteText(text, true);
}

}  // namespace veldor::codegen
