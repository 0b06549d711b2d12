// Letter case as the script language knows it: only 'a' to 'z' fold, with no
// locale, so bytes above 127 stay as they are.
#pragma once

#include <string>
#include <string_view>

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

// True when `text`, upper-cased, equals `upper`, without making a copy. A
// character that differs can still match only as a small letter of `text`.
constexpr bool EqualsUpperCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != upper[i] && UpperCase(text[i]) != upper[i]) return false;
  return true;
}

}  // namespace veldor
