#include "codegen/adventure_writer.h"

#include <cmath>

#include "common/errors.h"

namespace veldor::codegen {

namespace {
constexpr double kFractionScale = 65534.0;  // not 65535 nor 65536
constexpr double kTwoTo31 = 2147483648.0;

// The low 16 bits of an integer's two's complement.
std::uint16_t LowWord(std::int64_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
}  // namespace

bool FitsFixedPoint(double x) { return std::fabs(x) < kTwoTo31; }

FixedPoint EncodeFixedPoint(double x) {
  const double integer = std::trunc(x);
  const double fraction = x - integer;  // same sign as x, magnitude below 1
  // std::round takes halves away from zero.
  return {LowWord(static_cast<std::int64_t>(std::round(fraction * kFractionScale))),
          LowWord(static_cast<std::int64_t>(integer))};
}

void AdventureWriter::Reserve(std::size_t count) const {
  if (bytes_.size() + count > kMaxAdventureSize) RaiseError(ErrorCode::kAdventureFileTooLarge);
}

void AdventureWriter::Append(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AdventureWriter::WriteWord(std::uint16_t value) {
  Reserve(2);
  Append(value);
}

void AdventureWriter::WriteNextLink(std::uint16_t remaining) {
  WriteWord(static_cast<std::uint16_t>(EndOffset() + remaining));
}

void AdventureWriter::WriteText(std::string_view text, bool terminated) {
  Reserve(text.size() + (terminated ? 1 : 0));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  if (terminated) bytes_.push_back(0);
}

void AdventureWriter::WriteFixedPoint(double x) {
  if (!FitsFixedPoint(x)) RaiseError(ErrorCode::kBadConstant);
  Reserve(4);
  const FixedPoint encoded = EncodeFixedPoint(x);
  Append(encoded.fraction);
  Append(encoded.integer);
}

void AdventureWriter::PatchField(std::uint16_t fieldOffset) {
  const std::uint16_t end = EndOffset();
  bytes_.at(fieldOffset) = static_cast<std::uint8_t>(end & 0xFF);
  bytes_.at(fieldOffset + 1u) = static_cast<std::uint8_t>(end >> 8);
}

}  // namespace veldor::codegen
