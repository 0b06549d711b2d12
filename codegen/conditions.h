// The conditions an IF tests: looking up a condition's name, and reading and
// encoding its parenthesised argument list.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "codegen/context.h"

namespace veldor::codegen {

// The ConditionIndex of an upper-cased condition name, or nothing.
std::optional<std::uint16_t> LookupCondition(std::string_view name);

// Bytes that the arguments of a condition occupy in the IfRecord.
std::uint16_t ArgumentBytes(std::uint16_t index);

// The ScanCode of a key character; a character with no key ends the run.
std::uint8_t KeyToScanCode(char ch);

// The radio frequency x as a FrequencyWord; a negative x, or one of 2^31 or
// more, ends the run ("Error in constant").
std::uint16_t EncodeFrequency(double x);

// "(" argument { "," argument } ")", exactly as many arguments as the
// condition has, each appended as its kind prescribes.
void CompileConditionArguments(Context& context, std::uint16_t index);

}  // namespace veldor::codegen
