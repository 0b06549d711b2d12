// Numeric constants: the pure conversions of the scanner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veldor::source {

// An integer constant: optional leading spaces, at most one sign, then decimal
// digits (magnitude at most 2147483647) or '$' and hexadecimal digits (fitting
// in 32 bits). The value is the low 16 bits of the 32-bit result, as a signed
// word. Nothing when the text is no such constant.
std::optional<std::int16_t> ParseInteger(std::string_view text);

// The same constant as written, its sign applied, before its low 16 bits are
// taken: what a tool compares with the word that was stored.
std::optional<std::int64_t> ParseWrittenInteger(std::string_view text);

// A real constant: optional leading spaces, at most one sign, a mantissa
// (digits with an optional '.' and fraction, or '.' and a fraction, a lone '.'
// included) and an optional exponent of -63 to 63. Nothing when the text breaks
// the grammar or a limit; a magnitude below the smallest real reads as 0.
std::optional<double> ParseReal(std::string_view text);

// The value that `ParseReal` gives a constant of the plain form, a sign and
// at most kPlainRealDigits digits with or without a point and no exponent:
// `whole` is the number its digits make, the point left out, and
// `fractionDigits` how many of them follow the point. A tool that tries
// many such constants asks for their values without writing them out.
inline constexpr std::size_t kPlainRealDigits = 15;
double PlainRealValue(bool negative, std::uint64_t whole, std::size_t fractionDigits);

}  // namespace veldor::source
