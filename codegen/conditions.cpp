/*
 * Turns a condition's name and its parenthesised arguments into the words of an IF record. The
 * name is looked up as a row of the condition table, and that row's argument kinds then drive the
 * reading of the list. CompileIf does the lookup first and passes the row on, having already
 * written a NextLink computed from the kinds' fixed sizes. Each argument must therefore append
 * just the bytes its kind stands for, in list order.
 */
#include "codegen/conditions.h"

#include "codegen/context.h"
#include "codegen/operands.h"
#include "common/errors.h"
#include "common/text.h"
#include "tables/condition_table.h"
#include "tables/key_table.h"
#include "tables/name_index.h"

namespace veldor::codegen {

namespace {

using source::TokenKind;
using tables::ArgKind;

constexpr std::uint16_t kFrequencyOffset = 100;  // frequencies above 100 drop their hundred

// The empty row keeps its place in the numbering but has no name to find.
constexpr auto kConditionNames = tables::IndexNames<64>(
    tables::NamesOf(tables::kConditionTable, [](const tables::Condition& c) { return c.name; }));

// The row number itself becomes the index that CompileIf writes, so reordering the condition table
// would change the compiled output.
std::optional<std::uint16_t> ConditionAt(int row) {
  if (row == tables::kNameNotFound) return std::nullopt;
  return static_cast<std::uint16_t>(row);
}

// Two decimal digits of n (0 to 99, but any value is packed) as one BCD byte.
unsigned PackBcd(unsigned n) { return (n / 10) * 16 + n % 10; }

// key -> '"' character '"' | integer
// The quoted form must begin on the line of the "(" or "," before it.
std::uint16_t ReadKey(Context& context) {
  source::Scanner& scanner = context.scanner;
  char ch = 0;
  if (!scanner.NextChar(ch)) RaiseError(ErrorCode::kUnexpectedEnd);
  if (ch != '"') {
    // The character belongs to the integer, so it goes back before ReadInteger starts.
    scanner.StepBack();
    const Operand<std::int16_t> integer = ReadInteger(context);  // written as it stands, no lookup
    const auto word = static_cast<std::uint16_t>(integer.value);
    NoteToken(context, TokenKind::kKey, integer.span, word);
    return word;
  }
  NoteToken(context, TokenKind::kPunctuation, scanner.LastItem(), '"');
  if (!scanner.NextChar(ch)) RaiseError(ErrorCode::kUnexpectedEnd);
  const std::uint8_t scanCode = KeyToScanCode(ch);
  NoteToken(context, TokenKind::kKey, scanner.LastItem(), scanCode);
  Expect(context, '"');
  return scanCode;
}

std::uint16_t ReadFrequency(Context& context) {
  const Operand<double> number = ReadReal(context);
  const std::uint16_t word = EncodeFrequency(number.value);
  NoteToken(context, TokenKind::kFrequency, number.span, word, number.value);
  return word;
}

void CompileDigitCode(Context& context) {
  const Operand<std::int16_t> code = ReadInteger(context);
  const std::array<char, 4> digits = EncodeDigitCode(code.value);
  // The first digit goes into the lowest byte: code 1200 is noted as 0x30303231.
  std::uint32_t bytes = 0;
  for (std::size_t i = 0; i < digits.size(); ++i)
    bytes |= static_cast<std::uint32_t>(static_cast<unsigned char>(digits[i])) << (8 * i);
  NoteToken(context, TokenKind::kDigitCode, code.span, bytes);
  context.writer.WriteText({digits.data(), digits.size()}, false);
}

void CompileArgument(Context& context, ArgKind kind) {
  AdventureWriter& writer = context.writer;
  switch (kind) {
    case ArgKind::kNone: return;
    case ArgKind::kNumber1:
    case ArgKind::kNumber2:
    case ArgKind::kNumber3:
    case ArgKind::kNumber4: WriteNumber(context, ReadNumber(context)); return;
    case ArgKind::kFrequency: writer.WriteWord(ReadFrequency(context)); return;
    case ArgKind::kKey: writer.WriteWord(ReadKey(context)); return;
    case ArgKind::kVariable: writer.WriteWord(ReadVariable(context)); return;
    case ArgKind::kDigitCode: CompileDigitCode(context); return;
    case ArgKind::kInteger: {
      const Operand<std::int16_t> integer = ReadInteger(context);
      const auto word = static_cast<std::uint16_t>(integer.value);
      NoteToken(context, TokenKind::kInteger, integer.span, word);
      writer.WriteWord(word);
      return;
    }
  }
}

}  // namespace

std::optional<std::uint16_t> LookupCondition(std::string_view name) {
  return ConditionAt(kConditionNames.Find(name));
}

std::optional<std::uint16_t> LookupConditionUpperCased(std::string_view word) {
  return ConditionAt(kConditionNames.FindUpperCased(word));
}

std::uint8_t KeyToScanCode(char ch) {
  // Upper-casing first gives 'a' and 'A' the same code; a table value of 0 means that the
  // character has no key.
  const std::uint8_t scanCode = tables::ScanCodeOf(UpperCase(ch));
  if (scanCode == 0) RaiseError(ErrorCode::kUnusableKey);
  return scanCode;
}

std::uint16_t EncodeFrequency(double x) {
  // The range check must precede the integer conversion below, which is undefined for a double too
  // large for the type.
  if (x < 0 || !FitsFixedPoint(x)) RaiseError(ErrorCode::kBadConstant);
  const double whole = Truncate(x);
  auto megahertz = static_cast<std::uint16_t>(static_cast<std::int64_t>(whole) & 0xFFFF);
  // The test is strict and subtracts once: 118 becomes 18, 100 stays 100, and 250 becomes 150.
  if (megahertz > kFrequencyOffset)
    megahertz = static_cast<std::uint16_t>(megahertz - kFrequencyOffset);
  // The hundredths round on their own; 100 stays 100, with no carry.
  const auto hundredths = static_cast<unsigned>(RoundHalfAwayFromZero((x - whole) * 100));
  // Whole part in the high byte, hundredths in the low: 118.25 gives 0x1825. Hundredths that round
  // up to 100 pack as 0xA0, so 118.999 gives 0x18A0.
  return static_cast<std::uint16_t>((PackBcd(megahertz) * 256 + PackBcd(hundredths)) & 0xFFFF);
}

std::array<char, 4> EncodeDigitCode(std::int16_t code) {
  // A negative remainder would yield characters below '0', so the sign is checked before any digit
  // is taken.
  if (code < 0) RaiseError(ErrorCode::kBadConstant);
  std::array<char, 4> digits{};
  // Filling from the last place pads with zeros and drops higher digits: 42 gives "0042", 12345
  // gives "2345".
  for (auto position = digits.rbegin(); position != digits.rend(); ++position) {
    *position = static_cast<char>('0' + code % 10);
    code = static_cast<std::int16_t>(code / 10);
  }
  return digits;
}

// The index is used unchecked, so it must come from a successful lookup.
void CompileConditionArguments(Context& context, std::uint16_t index) {
  const tables::ArgKinds& kinds = tables::kConditionTable[index].kinds;
  Expect(context, '(');
  for (std::size_t position = 0; position < kinds.size() && kinds[position] != ArgKind::kNone;
       ++position) {
    CompileArgument(context, kinds[position]);
    // A comma is expected only when another argument follows; a condition without arguments still
    // needs "()".
    if (position + 1 < kinds.size() && kinds[position + 1] != ArgKind::kNone) Expect(context, ',');
  }
  Expect(context, ')');
}

}  // namespace veldor::codegen
