// Decoded values written back as script text that veldor reads to the same
// bytes. `dump` and `decompile` show every value by these rules alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veldor::tool {

// A FixedPoint as the shortest text in plain decimal notation (a minus sign
// for a negative number, the integer part, and a point with the fraction
// when there is one; no exponent) that veldor encodes to the same two words.
// Of two texts of equal length the non-negative one, and of one sign the
// nearest to the value the words stand for (1/65534 is 0.00002, not
// 0.00001). Every pair of words is the encoding of some number, so there
// always is one: 00 C0 00 00 comes from -0.25 and from 0.75003, and is
// written -0.25.
std::string FixedPointText(std::uint16_t fraction, std::uint16_t integer);

// The texts of `FixedPointText`, each made once: a script uses a few numbers
// many times, and finding the shortest text takes a search.
class FixedPointTexts {
 public:
  // The text lasts as long as this object.
  std::string_view Text(std::uint16_t fraction, std::uint16_t integer);

 private:
  std::unordered_map<std::uint32_t, std::string> made_;  // by fraction | integer << 16
};

// A word as the shorter of its unsigned and its signed decimal value, the
// unsigned one when both are as long: 65535 is written -1, 40000 as 40000.
std::string WordText(std::uint16_t word);

// A FrequencyWord as a radio shows it: 100 more than the two megahertz
// digits stored (121 for 21; 00 and 100, which no reduction gives, as they
// stand), a point and the two digits of the hundredths (.999 for hundredths
// that rounded up to 100). The word must be one that a frequency encodes to.
std::string FrequencyText(std::uint16_t word);

// An address as the first name the VariableTable has for it, or MEM[$hhhh].
std::string AddressText(std::uint16_t address);

// The first name the VariableTable has for an address, if any.
std::optional<std::string_view> VariableName(std::uint16_t address);

// A key word as its key between double quotes when a key has that ScanCode
// (letters in upper case), else as an integer by `WordText`.
std::string KeyText(std::uint16_t word);

// A label's name, made from the offset it stands for: L0042.
std::string LabelName(std::uint16_t offset);

// The texts of `WordText`, `FrequencyText`, `KeyText`, `LabelName` and an
// address's MEM[$hhhh], written where the caller has room for them rather
// than made as strings: each writes at `at`, which has kShortTextRoom bytes,
// and gives the end of what it wrote.
inline constexpr std::size_t kShortTextRoom = 16;
char* WriteWordText(char* at, std::uint16_t word);
char* WriteFrequencyText(char* at, std::uint16_t word);
char* WriteKeyText(char* at, std::uint16_t word);
char* WriteLabelName(char* at, std::uint16_t offset);
char* WriteMemoryReference(char* at, std::uint16_t address);

// A text between double quotes, its bytes as they are.
std::string QuotedText(std::string_view text);

// A text between double quotes for reading on a terminal: LF as \n, TAB as
// \t, a zero byte as \0, a backslash as \\, and any other byte below 32 or
// above 126 as \xHH.
std::string EscapedText(std::string_view text);

}  // namespace veldor::tool
