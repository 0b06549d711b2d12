#include "codegen/conditions.h"

#include <array>
#include <cmath>

#include "codegen/operands.h"
#include "source/numbers.h"
#include "tables/condition_table.h"
#include "tables/key_table.h"

namespace veldor::codegen {

namespace {

using tables::ArgKind;

constexpr std::uint16_t kFrequencyOffset = 100;  // frequencies above 100 drop their hundred
constexpr std::size_t kDigitCodeLength = 4;

// Two decimal digits of n (0 to 99, but any value is packed) as one BCD byte.
unsigned PackBcd(unsigned n) { return (n / 10) * 16 + n % 10; }

// key -> '"' character '"' | integer
// The quoted form must begin on the line of the "(" or "," before it.
std::uint16_t ReadKey(source::Scanner& scanner) {
  char ch = 0;
  if (!scanner.NextChar(ch)) ReportError(ErrorCode::kUnexpectedEnd);
  if (ch != '"') {
    scanner.StepBack();
    return ReadIntegerOperand(scanner);  // written as it stands, no lookup
  }
  if (!scanner.NextChar(ch)) ReportError(ErrorCode::kUnexpectedEnd);
  const std::uint8_t scanCode = KeyToScanCode(ch);
  scanner.ExpectChar('"');
  return scanCode;
}

// Four ASCII digits, the most significant first: the last four decimal
// digits of a code of 0 to 32767.
std::array<char, kDigitCodeLength> EncodeDigitCode(std::int16_t code) {
  if (code < 0) ReportError(ErrorCode::kBadConstant);
  std::array<char, kDigitCodeLength> digits{};
  for (auto position = digits.rbegin(); position != digits.rend(); ++position) {
    *position = static_cast<char>('0' + code % 10);
    code = static_cast<std::int16_t>(code / 10);
  }
  return digits;
}

void CompileArgument(Context& context, ArgKind kind) {
  source::Scanner& scanner = context.scanner;
  AdventureWriter& writer = context.writer;
  switch (kind) {
    case ArgKind::kNone:
      return;
    case ArgKind::kNumber1:
    case ArgKind::kNumber2:
    case ArgKind::kNumber3:
    case ArgKind::kNumber4:
      writer.WriteFixedPoint(ReadNumber(scanner));
      return;
    case ArgKind::kFrequency:
      writer.WriteWord(EncodeFrequency(ReadNumber(scanner)));
      return;
    case ArgKind::kKey:
      writer.WriteWord(ReadKey(scanner));
      return;
    case ArgKind::kVariable:
      writer.WriteWord(ReadVariable(scanner));
      return;
    case ArgKind::kDigitCode: {
      const auto digits =
          EncodeDigitCode(static_cast<std::int16_t>(ReadIntegerOperand(scanner)));
      writer.WriteText({digits.data(), digits.size()}, false);
      return;
    }
    case ArgKind::kInteger:
      writer.WriteWord(ReadIntegerOperand(scanner));
      return;
  }
}

}  // namespace

std::optional<std::uint16_t> LookupCondition(std::string_view name) {
  for (std::size_t index = 0; index < tables::kConditionTable.size(); ++index) {
    const tables::Condition& condition = tables::kConditionTable[index];
    // The empty row keeps its place in the numbering but is never selected.
    if (!condition.name.empty() && condition.name == name) return static_cast<std::uint16_t>(index);
  }
  return std::nullopt;
}

std::uint16_t ArgumentBytes(std::uint16_t index) {
  std::uint16_t bytes = 0;
  for (const ArgKind kind : tables::kConditionTable[index].kinds) bytes += tables::ArgumentSize(kind);
  return bytes;
}

std::uint8_t KeyToScanCode(char ch) {
  const std::uint8_t scanCode = tables::ScanCodeOf(source::UpperCase(ch));
  if (scanCode == 0) ReportError(ErrorCode::kUnusableKey);
  return scanCode;
}

std::uint16_t EncodeFrequency(double x) {
  if (x < 0 || !FitsFixedPoint(x)) ReportError(ErrorCode::kBadConstant);
  const double whole = std::trunc(x);
  auto megahertz = static_cast<std::uint16_t>(static_cast<std::int64_t>(whole) & 0xFFFF);
  if (megahertz > kFrequencyOffset) megahertz = static_cast<std::uint16_t>(megahertz - kFrequencyOffset);
  // The hundredths round on their own; 100 stays 100, with no carry.
  const auto hundredths = static_cast<unsigned>(std::round((x - whole) * 100));
  return static_cast<std::uint16_t>((PackBcd(megahertz) * 256 + PackBcd(hundredths)) & 0xFFFF);
}

void CompileConditionArguments(Context& context, std::uint16_t index) {
  const tables::ArgKinds& kinds = tables::kConditionTable[index].kinds;
  context.scanner.ExpectChar('(');
  for (std::size_t position = 0; position < kinds.size() && kinds[position] != ArgKind::kNone;
       ++position) {
    CompileArgument(context, kinds[position]);
    if (position + 1 < kinds.size() && kinds[position + 1] != ArgKind::kNone)
      context.scanner.ExpectChar(',');
  }
  context.scanner.ExpectChar(')');
}

}  // namespace veldor::codegen
