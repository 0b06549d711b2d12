/*
 * Reads single operands for the statement and condition compilers, pairing numbers with their
 * place in the script. Reading is kept apart from writing, so each caller decides when its record
 * grows. ReadInteger and ReadReal tell the observer nothing, since only their callers know what
 * kind of token the value is.
 */
#include "codegen/operands.h"

#include "codegen/variables.h"
#include "common/errors.h"

namespace veldor::codegen {

using source::TokenKind;

std::string_view RequireWord(source::Scanner& scanner) {
  std::string_view word;
  if (!scanner.NextToken(word)) RaiseError(ErrorCode::kUnexpectedEnd);
  return word;
}

// The address is checked before the observer is told, so an unknown variable ends the run without
// being noted.
std::uint16_t ReadVariable(Context& context) {
  const std::string_view word = RequireWord(context.scanner);
  const ResolvedVariable variable =
      ResolveVariable(context.scanner, word, context.scanner.LastItem());
  if (!variable.address) RaiseErrorAt(ErrorCode::kUnknownVariable, variable.span);
  NoteVariable(context, variable);
  return *variable.address;
}

Operand<std::int16_t> ReadInteger(Context& context) {
  std::int16_t value = 0;
  if (!context.scanner.ReadInteger(value)) RaiseError(ErrorCode::kUnexpectedEnd);
  // LastItem describes the latest item read, so the span must be taken before the scanner moves
  // on.
  return {value, context.scanner.LastItem()};
}

Operand<double> ReadReal(Context& context) {
  double value = 0.0;
  if (!context.scanner.ReadReal(value)) RaiseError(ErrorCode::kUnexpectedEnd);
  return {value, context.scanner.LastItem()};
}

namespace {

// Tells the observer of a number with its FixedPoint; out of line, as
// `TellToken` is.
[[gnu::noinline]] void NoteNumber(const Context& context, const Operand<double>& number) {
  // A number out of range is told as zero, not refused, so that an observer does not change which
  // error a script meets first.
  const FixedPoint encoded =
      FitsFixedPoint(number.value) ? EncodeFixedPoint(number.value) : FixedPoint{0, 0};
  // The integer part fills the high 16 bits: integer 3 with fraction 0 gives 0x00030000.
  NoteToken(context, TokenKind::kNumber, number.span,
            encoded.fraction | static_cast<std::uint32_t>(encoded.integer) << 16, number.value);
}

}  // namespace

Operand<double> ReadNumber(Context& context) {
  const Operand<double> number = ReadReal(context);
  if (context.observer() != nullptr) [[unlikely]]
    NoteNumber(context, number);
  return number;
}

// The range is checked here, not on reading. By then the scanner may have passed a parenthesis or
// a text, hence the error is placed at the number's own span.
void WriteNumber(Context& context, const Operand<double>& number) {
  if (!FitsFixedPoint(number.value)) RaiseErrorAt(ErrorCode::kBadConstant, number.span);
  context.writer.WriteFixedPoint(number.value);
}

std::string_view ReadText(Context& context) {
  Expect(context, '"');
  std::string_view text;
  if (!context.scanner.ReadQuotedText(text)) RaiseError(ExpectedCharacter('"'));
  const SourceSpan span = context.scanner.LastItem();
  NoteToken(context, TokenKind::kText, span, static_cast<std::uint32_t>(text.size()), 0, text);
  // ReadQuotedText has already consumed the closing quote, so its span is worked out as the one
  // byte after the text.
  NoteToken(context, TokenKind::kPunctuation, {span.end, span.end + 1}, '"');
  return text;
}

}  // namespace veldor::codegen
