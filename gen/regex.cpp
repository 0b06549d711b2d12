/*
 * Builds pattern text from plain characters and words, escaping each by the rules of the place it
 * lands in, inside brackets or outside them.
 */
#include "regex.h"

namespace veldor::gen {

namespace {

void AppendClassMember(std::string& out, char ch) {
  if (ch == '\t' || ch == '\n') {
    out += ch == '\t' ? "\\t" : "\\n";
    return;
  }
  // Bare, '-' between two members would make a range, a leading '^' would negate the class and ']'
  // would close it.
  if (ch == '-' || ch == '^' || ch == ']' || ch == '\\') out += '\\';
  out += ch;
}

bool IsRegexSpecial(char ch) {
  return std::string_view(R"(\^$.|?*+()[]{})").find(ch) != std::string_view::npos;
}

}  // namespace

std::string CharClass(std::string_view chars, bool negated) {
  std::string out = negated ? "[^" : "[";
  for (char ch : chars) AppendClassMember(out, ch);
  return out + ']';
}

std::string Alternation(const std::vector<std::string_view>& words) {
  std::string out;
  for (std::string_view word : words) {
    if (!out.empty()) out += '|';
    for (char ch : word) {
      if (IsRegexSpecial(ch)) out += '\\';
      out += ch;
    }
  }
  return out;
}

}  // namespace veldor::gen
