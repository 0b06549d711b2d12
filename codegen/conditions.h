// The conditions an IF tests: looking up a condition's name, and reading and
// encoding its parenthesised argument list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veldor::codegen {

struct Context;

// The ConditionIndex of an upper-cased condition name, or nothing.
std::optional<std::uint16_t> LookupCondition(std::string_view name);

// The same for the word as it reads upper-cased.
std::optional<std::uint16_t> LookupConditionUpperCased(std::string_view word);

// The ScanCode of a key character; a character with no key ends the run.
std::uint8_t KeyToScanCode(char ch);

// The radio frequency x as a FrequencyWord; a negative x, or one of 2^31 or
// more, ends the run ("Error in constant").
std::uint16_t EncodeFrequency(double x);

// A transponder or ADF code as its four ASCII digits, the most significant
// first: the last four decimal digits. A negative code ends the run ("Error
// in constant").
std::array<char, 4> EncodeDigitCode(std::int16_t code);

// "(" argument { "," argument } ")", exactly as many arguments as the
// condition has, each appended as its kind prescribes.
void CompileConditionArguments(Context& context, std::uint16_t index);

}  // namespace veldor::codegen
