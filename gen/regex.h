// Pieces of the regular expressions in the generated editor files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldor::gen {

// A bracket expression matching one of `chars` (or, negated, any other
// character), read alike by Vim and by TextMate's Oniguruma. TAB and LF are
// written \t and \n; '-', '^', ']' and '\' are escaped.
std::string CharClass(std::string_view chars, bool negated = false);

// The words as an Oniguruma alternation: joined by '|', each character that
// is special there escaped.
std::string Alternation(const std::vector<std::string_view>& words);

}  // namespace veldor::gen
