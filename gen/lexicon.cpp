/*
 * Gathers the script language's words from the compiler's tables, and its delimiters by asking the
 * scanner about each byte value, once for all callers; LongestFirst then orders word lists for use
 * in patterns.
 */
#include "lexicon.h"

#include <algorithm>

#include "source/scanner.h"
#include "tables/condition_table.h"
#include "tables/operator_table.h"
#include "tables/statement_table.h"
#include "tables/variable_table.h"

namespace veldor::gen {

namespace {

Lexicon Collect() {
  using tables::StatementKind;
  Lexicon lexicon;
  for (const tables::Statement& statement : tables::kStatementTable) {
    switch (statement.kind) {
      case StatementKind::kNone:
      case StatementKind::kAssignment: break;  // never written as a keyword
      // ifWord holds one keyword, so a second row of this kind would replace the first.
      case StatementKind::kConditionBlock: lexicon.ifWord = statement.keyword; break;
      case StatementKind::kLabelReference:
        lexicon.jumpStatements.push_back(statement.keyword);
        break;
      default: lexicon.plainStatements.push_back(statement.keyword); break;
    }
  }
  lexicon.blockWords = {tables::kElseWord, tables::kEndifWord};
  for (const tables::Condition& condition : tables::kConditionTable)
    if (!condition.name.empty()) lexicon.conditions.push_back(condition.name);
  for (const tables::Variable& variable : tables::kVariableTable)
    lexicon.variables.push_back(variable.name);
  lexicon.operators.assign(tables::kOperatorTable.begin(), tables::kOperatorTable.end());
  // The counter is an int because a char could never reach 256 and the loop would not end; the
  // delimiters come out in byte order.
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    if (source::IsTokenDelimiter(ch)) lexicon.delimiters += ch;
  }
  return lexicon;
}

}  // namespace

const Lexicon& TheLexicon() {
  static const Lexicon lexicon = Collect();
  return lexicon;
}

std::vector<std::string_view> LongestFirst(std::vector<std::string_view> words) {
  // The sort is stable, so words of equal length keep their order: GO, GOTO, CALL becomes GOTO,
  // CALL, GO.
  std::stable_sort(words.begin(), words.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  return words;
}

}  // namespace veldor::gen
