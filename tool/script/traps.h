// The traps of the script language: what compiles without a message but not
// as its author meant. Each is a warning at its place:
//
//   lone-lf          a lone LF among CR line ends, outside a text
//   byte-order-mark  a UTF-8 byte-order mark, read as three characters
//   long-line        a line beyond 255 characters: the rest is ignored
//   left-over        a line's last character, which a statement ending just
//                    before it leaves unread
//   stored-value     a value stored other than written (an integer, a
//                    number's integer part, a MEM address, a four-digit
//                    code, a frequency's digits)
//   unused-label     a label defined but never named
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tool/script/compilation.h"
#include "tool/script/findings.h"

namespace veldor::tool {

// The tokens the traps look at: the values that may be stored otherwise than
// written, the texts (where an LF is the text's own) and the labels.
inline constexpr source::TokenKinds kTrapTokens{
    source::TokenKind::kInteger,       source::TokenKind::kKey,
    source::TokenKind::kNumber,        source::TokenKind::kMemoryReference,
    source::TokenKind::kDigitCode,     source::TokenKind::kFrequency,
    source::TokenKind::kText,          source::TokenKind::kLabelDefinition,
    source::TokenKind::kLabelReference};

// The traps' names, in the order above.
std::span<const std::string_view> WarningNames();

// The warnings for a compiled script, in the order of their places. Only
// what the compiler read is looked at; labels only when it read to the end.
// `compilation` keeps at least the tokens of `kTrapTokens` and the stretches;
// the warnings' places are found here where it kept only offsets.
std::vector<Finding> FindTraps(std::string_view script, const Compilation& compilation);

}  // namespace veldor::tool
