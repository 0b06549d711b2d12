/*
 * Offers completions for a cursor position, judged from the text just before it and not from a
 * parse of the statement. SuggestionsAt asks ContextAt what may follow, then hands out spans over
 * lists built once from the tables, or collects the labels of the document. Label completion
 * compiles a second copy of the text, while the other contexts work from the Analysis they are
 * given.
 */
#include <algorithm>
#include <cstdio>
#include <set>

#include "common/text.h"
#include "tables/condition_reference.h"
#include "tables/statement_reference.h"
#include "tables/variable_table.h"
#include "tool/lsp/features.h"

namespace veldor::tool::lsp {

namespace {

using Kind = Suggestion::Kind;

// What may follow where the word being typed starts.
enum class Context : std::uint8_t { kNothing, kStatement, kCondition, kVariable, kLabel };

bool EndsWord(char ch) {
  return ch == ' ' || ch == '\t' || ch == '"' || ch == '(' || ch == ')' || ch == ',' || ch == ';' ||
         ch == '\r' || ch == '\n';
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// The two tests differ at the front edge. For a remark at 10 to 20, offset 10 is still outside and
// 11 to 20 are inside; for a text at 10 to 20, offset 10 counts as inside too.
bool InRemarkOrText(const Analysis& analysis, std::uint64_t offset) {
  for (const source::Stretch& stretch : analysis.compilation.stretches)
    if (stretch.kind == source::StretchKind::kRemark && stretch.range.begin.offset < offset &&
        offset <= stretch.range.end.offset)
      return true;
  for (const SeenToken& token : analysis.compilation.tokens)
    if (token.kind == source::TokenKind::kText && token.range.begin.offset <= offset &&
        offset <= token.range.end.offset)
      return true;
  return false;
}

// Reads the word before the one being typed: a label statement asks for a
// label, IF for a condition, an opening parenthesis or a comma for an operand.
Context ContextAt(const Analysis& analysis, std::uint64_t offset) {
  if (InRemarkOrText(analysis, offset)) return Context::kNothing;
  const std::string_view text = analysis.text;
  // Steps back over the partial word, then over blanks. With "GOTO AL" and the cursor at 7, it
  // moves to 5, then to 4, and the word read next is "GOTO". Blanks include line ends, so a GOTO
  // that closes the line before still asks for a label.
  std::uint64_t at = offset;
  while (at > 0 && !EndsWord(text[at - 1])) --at;
  while (at > 0 && IsBlank(text[at - 1])) --at;
  // Tested before the previous word is read: these characters end a word, so that word would come
  // out empty and the place would pass for a statement.
  if (at > 0 && (text[at - 1] == '(' || text[at - 1] == ',')) return Context::kVariable;
  const std::uint64_t end = at;
  while (at > 0 && !EndsWord(text[at - 1])) --at;
  const std::string previous = UpperCase(text.substr(at, end - at));
  if (previous == "GOTO" || previous == "GOSUB" || previous == "ONCRASH" || previous == "ONSTALL")
    return Context::kLabel;
  if (previous == "IF") return Context::kCondition;
  // Also reached at the start of the document, where the previous word is empty.
  return Context::kStatement;
}

std::vector<Suggestion> KeywordList() {
  std::vector<Suggestion> suggestions;
  for (const tables::StatementReference& row : tables::kStatementReference) {
    // Rows for := and for forms ending in a colon are not words to complete. Taking the last
    // character requires that no row has an empty keyword.
    if (row.keyword == ":=" || row.keyword.back() == ':') continue;
    suggestions.push_back({Kind::kKeyword, std::string(row.keyword), std::string(row.form),
                           std::string(row.meaning), ""});
  }
  return suggestions;
}

// The call with a placeholder for each argument, named as the reference
// names it: "ALTITUDE(${1:from}, ${2:to})".
std::string ConditionSnippet(std::string_view form) {
  // The form must hold an opening parenthesis, end with the closing one and part its names with a
  // comma and one blank. For "ALTITUDE(from, to)", open is 8 and the size 18, so the names are the
  // 8 characters "from, to". Empty parentheses skip the loop and give a call without placeholders.
  const std::size_t open = form.find('(');
  std::string snippet(form.substr(0, open + 1));
  std::string_view names = form.substr(open + 1, form.size() - open - 2);
  for (int n = 1; !names.empty(); ++n) {
    const std::size_t comma = names.find(',');
    snippet += (n > 1 ? ", " : "") + ("${" + std::to_string(n) + ":") +
               std::string(names.substr(0, comma)) + "}";
    // Skips the comma and the blank after it; without that blank, the next name would lose its
    // first letter.
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
  }
  return snippet + ")";
}

std::vector<Suggestion> ConditionList() {
  std::vector<Suggestion> suggestions;
  for (const tables::ConditionReference& row : tables::kConditionReference) {
    if (row.name.empty()) continue;
    suggestions.push_back({Kind::kCondition, std::string(row.name), std::string(row.form),
                           ConditionExplanation(row), ConditionSnippet(row.form)});
  }
  return suggestions;
}

std::vector<Suggestion> VariableList() {
  std::vector<Suggestion> suggestions;
  for (const tables::Variable& variable : tables::kVariableTable) {
    char address[8];
    std::snprintf(address, sizeof address, "0x%04X", variable.address);
    suggestions.push_back(
        {Kind::kVariable, std::string(variable.name), std::string("address ") + address, "", ""});
  }
  return suggestions;
}

// The tables do not change while the server runs: their suggestions are made once.
std::span<const Suggestion> Keywords() {
  // The vector is built on the first call and not changed afterwards, so the spans handed out stay
  // valid.
  static const std::vector<Suggestion> keywords = KeywordList();
  return keywords;
}

std::span<const Suggestion> Conditions() {
  static const std::vector<Suggestion> conditions = ConditionList();
  return conditions;
}

std::span<const Suggestion> Variables() {
  static const std::vector<Suggestion> variables = VariableList();
  return variables;
}

void AddDefinitions(const Analysis& analysis, std::set<std::string>& seen,
                    std::vector<Suggestion>& suggestions) {
  for (const Label& label : analysis.labels) {
    // The order of the tests matters: a label without a definition is not put in seen, so a later
    // pass that finds its definition can still offer it.
    if (label.definitions.empty() || !seen.insert(label.name).second) continue;
    suggestions.push_back({Kind::kLabel, label.name,
                           "label, line " + std::to_string(label.definitions.front().begin.line),
                           "", ""});
  }
}

// The labels of the document. The statement being typed is often what
// stops the compiler (a GOTO takes the next line's first word for its
// label), so the labels are also read with the cursor's line left blank.
void AddLabels(const Analysis& analysis, std::uint64_t offset,
               std::vector<Suggestion>& suggestions) {
  std::set<std::string> seen;
  AddDefinitions(analysis, seen, suggestions);
  // Blanks replace the characters one for one, so the other lines keep their offsets and numbers
  // and the details shown for the labels stay right.
  std::string blanked = analysis.text;
  std::uint64_t begin = offset;
  while (begin > 0 && blanked[begin - 1] != '\r' && blanked[begin - 1] != '\n') --begin;
  for (std::uint64_t at = begin; at < blanked.size() && blanked[at] != '\r' && blanked[at] != '\n';
       ++at)
    blanked[at] = ' ';
  AddDefinitions(Analyse(std::move(blanked)), seen, suggestions);
}

}  // namespace

Suggestions SuggestionsAt(const Analysis& analysis, std::uint64_t offset) {
  // ContextAt reads the character before the offset, so an offset past the text is first brought
  // back to its end.
  offset = std::min<std::uint64_t>(offset, analysis.text.size());
  Suggestions suggestions;
  switch (ContextAt(analysis, offset)) {
    case Context::kNothing: break;
    case Context::kLabel: AddLabels(analysis, offset, suggestions.labels); break;
    case Context::kCondition: suggestions.fixed = {Conditions()}; break;
    case Context::kVariable: suggestions.fixed = {Variables()}; break;
    case Context::kStatement: suggestions.fixed = {Keywords(), Variables()}; break;
  }
  return suggestions;
}

}  // namespace veldor::tool::lsp
