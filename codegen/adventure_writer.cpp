#include "codegen/adventure_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "common/errors.h"

namespace veldor::codegen {

namespace {
constexpr double kFractionScale = 65534.0;  // not 65535 nor 65536
constexpr double kTwoTo31 = 2147483648.0;

// The low 16 bits of an integer's two's complement.
std::uint16_t LowWord(std::int64_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
}  // namespace

bool FitsFixedPoint(double x) { return x < kTwoTo31 && x > -kTwoTo31; }

// The conversion to an integer drops the fraction exactly; so does the
// subtraction of that integer, which leaves the fraction for the rounding to
// look at with no error of its own.
double Truncate(double x) { return static_cast<double>(static_cast<std::int64_t>(x)); }

double RoundHalfAwayFromZero(double x) {
  const double whole = Truncate(x);
  const double fraction = x - whole;
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

FixedPoint EncodeFixedPoint(double x) {
  const double integer = Truncate(x);
  const double fraction = x - integer;  // same sign as x, magnitude below 1
  return {LowWord(static_cast<std::int64_t>(RoundHalfAwayFromZero(fraction * kFractionScale))),
          LowWord(static_cast<std::int64_t>(integer))};
}

void AdventureWriter::Reserve(std::size_t count) const {
  if (size_ + count > kMaxAdventureSize) RaiseError(ErrorCode::kAdventureFileTooLarge);
}

// One store of the word where the machine is little-endian; the end is
// read once, since the bytes stored may be those of any object, the size
// among them, which would be loaded again after each of them.
void AdventureWriter::Append(std::uint16_t value) {
  const std::size_t end = size_;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes_.data() + end, &value, sizeof value);
  } else {
    bytes_[end] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[end + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  size_ = end + 2;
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
  std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += text.size();
  if (terminated) bytes_[size_++] = 0;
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
  if (fieldOffset + 2u > size_) throw std::out_of_range("PatchField past the end of the file");
  bytes_[fieldOffset] = static_cast<std::uint8_t>(end & 0xFF);
  bytes_[fieldOffset + 1u] = static_cast<std::uint8_t>(end >> 8);
}

}  // namespace veldor::codegen
