// Letter case as the script language knows it: only 'a' to 'z' fold, with no
// locale, so bytes above 127 stay as they are.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace veldor {

constexpr char UpperCase(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The text with 'a' to 'z' replaced by 'A' to 'Z'; every other byte unchanged.
inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = UpperCase(ch);
  return upper;
}

// Four or eight bytes from `bytes` as one number, little-endian: one load
// where the machine is little-endian, byte by byte where it is not or while
// the tables are built at compile time.
template <std::size_t Count>
constexpr std::uint64_t LittleEndianBytes(const char* bytes) {
  using Word = std::conditional_t<Count == 8, std::uint64_t, std::uint32_t>;
  static_assert(sizeof(Word) == Count);
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < Count; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

// The last (or only) 0 to 8 bytes of a text as one number, from reads that
// stay within the text: all eight; else the first four and the last four,
// which overlap below eight; else the first, middle and last byte. Two runs of
// the same length give the same number only when they are equal.
constexpr std::uint64_t PackedBytes(const char* bytes, std::size_t count) {
  if (count == 8) return LittleEndianBytes<8>(bytes);
  if (count >= 4)
    return LittleEndianBytes<4>(bytes) | LittleEndianBytes<4>(bytes + count - 4) << 32;
  if (count == 0) return 0;
  const auto at = [&](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(bytes[i])};
  };
  return at(0) | at(count / 2) << 8 | at(count - 1) << 16;
}

// `UpperCase` on each of the eight bytes of a number at once: a byte from 'a'
// to 'z' loses its 0x20. Each byte's sums stay within it.
constexpr std::uint64_t UpperCaseBytes(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = bytes & (0x7F * kOnes);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit: 'a' or above
  const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: above 'z'
  const std::uint64_t small = fromA & ~pastZ & ~bytes & (0x80 * kOnes);
  return bytes - (small >> 2);
}

// 0x20, the bit in which a letter's two cases differ, in each byte of a
// number that is a capital letter, 'A' to 'Z'; 0 in every other byte.
constexpr std::uint64_t CapitalLetterBits(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = bytes & (0x7F * kOnes);
  const std::uint64_t fromA = low7 + (0x80 - 'A') * kOnes;      // high bit: 'A' or above
  const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;  // high bit: above 'Z'
  return (fromA & ~pastZ & ~bytes & (0x80 * kOnes)) >> 2;
}

// 0x20 in every byte: setting it in two texts' bytes makes them agree where
// they differ only in the case of letters (and in a few pairs of other bytes).
inline constexpr std::uint64_t kCaseBits = 0x2020202020202020u;

// `UpperCase` on `count` bytes where they stand, eight at a time.
inline void UpperCaseInPlace(char* bytes, std::size_t count) {
  for (; count >= 8; bytes += 8, count -= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    word = UpperCaseBytes(word);
    std::memcpy(bytes, &word, sizeof word);
  }
  for (; count > 0; ++bytes, --count) *bytes = UpperCase(*bytes);
}

// True when `text`, upper-cased, equals `upper`, without making a copy. A
// character that differs can still match only as a small letter of `text`.
constexpr bool EqualsUpperCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != upper[i] && UpperCase(text[i]) != upper[i]) return false;
  return true;
}

}  // namespace veldor
