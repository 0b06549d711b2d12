// The AdventureFile writer: every record is appended through these operations,
// and fields known only later are filled in by `PatchField`.
//
// All fields are 16-bit little-endian words and all offsets unsigned 16-bit,
// so the file holds at most 65535 bytes: a write that would pass that size is
// not made and ends the run ("Adventure file too large"). The file is built in
// memory, which that limit keeps small; the driver stores it when the run ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace veldor::codegen {

inline constexpr std::size_t kMaxAdventureSize = 65535;

// A real as the two words of a FixedPoint: the fraction scaled by 65534 and
// rounded half away from zero, then the integer part truncated toward zero.
struct FixedPoint {
  std::uint16_t fraction;
  std::uint16_t integer;
};

// True when the integer part of x can be encoded (its magnitude is below 2^31).
bool FitsFixedPoint(double x);

// x rounded toward zero, and to the nearest integer with halves away from
// zero; x must lie below 2^63 in magnitude.
double Truncate(double x);
double RoundHalfAwayFromZero(double x);

// The FixedPoint of x; x must fit.
FixedPoint EncodeFixedPoint(double x);

class AdventureWriter {
 public:
  // Provided, so that not even a value-initialised writer clears its bytes.
  AdventureWriter() {}
  AdventureWriter(const AdventureWriter&) = delete;
  AdventureWriter& operator=(const AdventureWriter&) = delete;

  // The offset at which the next record begins.
  std::uint16_t EndOffset() const { return static_cast<std::uint16_t>(size_); }

  void WriteWord(std::uint16_t value);

  // The NextLink of a record whose remaining length, from this field to the
  // record's end, is `remaining` bytes.
  void WriteNextLink(std::uint16_t remaining);

  // The text's bytes as they stand, then a zero byte when `terminated`.
  void WriteText(std::string_view text, bool terminated);

  // The FixedPoint of x; a magnitude of 2^31 or more ends the run ("Error in
  // constant") before anything is written.
  void WriteFixedPoint(double x);

  // Writes the current end offset into the word at `fieldOffset`.
  void PatchField(std::uint16_t fieldOffset);

  std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), size_}; }

 private:
  // Ends the run unless `count` more bytes fit in the file.
  void Reserve(std::size_t count) const;
  void Append(std::uint16_t value);

  std::size_t size_ = 0;
  // Not cleared: only the bytes written are ever read.
  std::array<std::uint8_t, kMaxAdventureSize> bytes_;
};

}  // namespace veldor::codegen
