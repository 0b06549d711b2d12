#include "emacs_mode.h"

#include <string_view>
#include <vector>

namespace veldor::gen {

namespace {

constexpr std::size_t kLineWidth = 78;

// (defconst NAME '("A" "B" ...) "DOC"), the strings wrapped under the first.
std::string StringList(std::string_view name, const std::vector<std::string_view>& words,
                       std::string_view doc) {
  const std::string indent = "  '(";
  std::string out = "(defconst " + std::string(name) + "\n";
  std::string line = indent;
  for (std::string_view word : words) {
    const std::string quoted = "\"" + std::string(word) + "\"";
    if (line.size() + 1 + quoted.size() > kLineWidth && line != indent) {
      out += line + "\n";
      line = "    ";
    } else if (line != indent) {
      line += ' ';
    }
    line += quoted;
  }
  return out + line + ")\n  \"" + std::string(doc) + "\")\n";
}

}  // namespace

std::string EmacsWords(const Lexicon& lexicon) {
  std::vector<std::string_view> statements = lexicon.plainStatements;
  statements.insert(statements.end(), lexicon.jumpStatements.begin(), lexicon.jumpStatements.end());
  statements.push_back(lexicon.ifWord);
  statements.insert(statements.end(), lexicon.blockWords.begin(), lexicon.blockWords.end());
  return StringList("veldor-mode-statements", statements,
                    "The statement keywords, ELSE and ENDIF.") +
         StringList("veldor-mode-jump-statements", lexicon.jumpStatements,
                    "The statements followed by a label.") +
         StringList("veldor-mode-conditions", lexicon.conditions,
                    "The conditions that an IF tests.") +
         StringList("veldor-mode-variables", lexicon.variables, "The simulator variables.");
}

}  // namespace veldor::gen
