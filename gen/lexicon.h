// The words and characters of the script language, as the compiler's tables
// and scanner define them: what every generated editor file and doc table is
// made from, so that none of them can drift from the compiler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldor::gen {

struct Lexicon {
  std::vector<std::string_view> plainStatements;  // keywords of the other statements
  std::vector<std::string_view> jumpStatements;   // keywords followed by a label name
  std::string_view ifWord;                        // the keyword followed by a condition
  std::vector<std::string_view> blockWords;       // ELSE, ENDIF
  std::vector<std::string_view> conditions;       // condition names, table order
  std::vector<std::string_view> variables;        // variable names, table order
  std::string operators;                          // operator characters, table order
  std::string delimiters;                         // the characters that end a word
};

// The lexicon of this build's tables.
const Lexicon& TheLexicon();

// The words longest first (then in their order), so that an alternation of
// them tried left to right never stops at a prefix of a longer word.
std::vector<std::string_view> LongestFirst(std::vector<std::string_view> words);

}  // namespace veldor::gen
