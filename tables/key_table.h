// The keys a condition may name between double quotes, with their ScanCodes
// (the make codes of PC keyboard scan code set 1).
//
// Rows in lookup order: the letters, the digits, then the punctuation. The
// groups do not overlap, so the first match is the only one. ScanCode 0 never
// occurs: it means the character has no key.
#pragma once

#include <array>
#include <cstdint>

namespace veldor::tables {

struct Key {
  char character;
  std::uint8_t scanCode;
};

// clang-format off
inline constexpr std::array<Key, 46> kKeyTable{{
    // Letters
    {'A',   0x1E},
    {'B',   0x30},
    {'C',   0x2E},
    {'D',   0x20},
    {'E',   0x12},
    {'F',   0x21},
    {'G',   0x22},
    {'H',   0x23},
    {'I',   0x17},
    {'J',   0x24},
    {'K',   0x25},
    {'L',   0x26},
    {'M',   0x32},
    {'N',   0x31},
    {'O',   0x18},
    {'P',   0x19},
    {'Q',   0x10},
    {'R',   0x13},
    {'S',   0x1F},
    {'T',   0x14},
    {'U',   0x16},
    {'V',   0x2F},
    {'W',   0x11},
    {'X',   0x2D},
    {'Y',   0x15},
    {'Z',   0x2C},
    // Digits
    {'0',   0x0B},
    {'1',   0x02},
    {'2',   0x03},
    {'3',   0x04},
    {'4',   0x05},
    {'5',   0x06},
    {'6',   0x07},
    {'7',   0x08},
    {'8',   0x09},
    {'9',   0x0A},
    // Punctuation
    {'`',   0x29},
    {'-',   0x0C},
    {'=',   0x0D},
    {'[',   0x1A},
    {']',   0x1B},
    {';',   0x27},
    {'\'',  0x28},
    {',',   0x33},
    {'.',   0x34},
    {'/',   0x35},
}};
// clang-format on

// The ScanCode of an (already upper-cased) key character, or 0 when it has none.
constexpr std::uint8_t ScanCodeOf(char ch) {
  for (const Key& key : kKeyTable)
    if (key.character == ch) return key.scanCode;
  return 0;
}

namespace detail {
constexpr bool KeysAreUniqueAndCoded() {
  for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
    if (kKeyTable[i].scanCode == 0) return false;
    for (std::size_t j = i + 1; j < kKeyTable.size(); ++j)
      if (kKeyTable[i].character == kKeyTable[j].character) return false;
  }
  return true;
}
}  // namespace detail

static_assert(detail::KeysAreUniqueAndCoded(), "one row per key, none with ScanCode 0");
static_assert(ScanCodeOf('A') == 0x1E && ScanCodeOf('Z') == 0x2C && ScanCodeOf(';') == 0x27);
static_assert(ScanCodeOf(' ') == 0 && ScanCodeOf('"') == 0 && ScanCodeOf('\\') == 0);

}  // namespace veldor::tables
