#include "textmate.h"

#include <string_view>
#include <utility>
#include <vector>

#include "regex.h"

namespace veldor::gen {

namespace {

using Captures = std::vector<std::pair<int, std::string_view>>;

// One entry of the grammar's repository: a match rule, or a begin/end rule
// with the rules that apply between the two.
struct Rule {
  std::string_view key{};
  std::string_view scope{};
  std::string match{};
  std::string begin{};
  std::string end{};
  Captures captures{};
  Captures beginCaptures{};
  Captures endCaptures{};
  std::vector<std::string_view> includes{};
};

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + '"';
}

void AppendField(std::string& out, bool& first, std::string_view key, const std::string& value) {
  out += first ? "\n" : ",\n";
  first = false;
  out += "      " + Quote(key) + ": " + value;
}

std::string CapturesJson(const Captures& captures) {
  std::string out = "{";
  for (std::size_t i = 0; i < captures.size(); ++i) {
    out += i == 0 ? " " : ", ";
    out += Quote(std::to_string(captures[i].first)) + ": { \"name\": " + Quote(captures[i].second) +
           " }";
  }
  return out + " }";
}

std::string IncludesJson(const std::vector<std::string_view>& keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out += i == 0 ? " " : ", ";
    out += "{ \"include\": ";
    out += Quote("#" + std::string(keys[i]));
    out += " }";
  }
  return out + " ]";
}

std::string RuleJson(const Rule& rule) {
  std::string out = "    " + Quote(rule.key) + ": {";
  bool first = true;
  if (!rule.scope.empty()) AppendField(out, first, "name", Quote(rule.scope));
  if (!rule.match.empty()) AppendField(out, first, "match", Quote(rule.match));
  if (!rule.captures.empty()) AppendField(out, first, "captures", CapturesJson(rule.captures));
  if (!rule.begin.empty()) AppendField(out, first, "begin", Quote(rule.begin));
  if (!rule.beginCaptures.empty())
    AppendField(out, first, "beginCaptures", CapturesJson(rule.beginCaptures));
  if (!rule.end.empty()) AppendField(out, first, "end", Quote(rule.end));
  if (!rule.endCaptures.empty())
    AppendField(out, first, "endCaptures", CapturesJson(rule.endCaptures));
  if (!rule.includes.empty()) AppendField(out, first, "patterns", IncludesJson(rule.includes));
  return out + "\n    }";
}

std::vector<Rule> Rules(const Lexicon& lexicon) {
  // The editor hands over each line with its LF, which must end a word too.
  const std::string delimiters = lexicon.delimiters + '\n';
  const std::string wordChar = CharClass(delimiters, true);
  // A word begins after a delimiter or at the start of a line, and ends
  // before one. Keywords and operands also end at an operator and may
  // touch the operator before them, as in B +C.
  const std::string wordStart = "(?<!" + wordChar + ")";
  const std::string wordEnd = "(?!" + wordChar + ")";
  const std::string nameChar = CharClass(delimiters + lexicon.operators, true);
  const std::string nameStart = "(?<!" + nameChar + ")";
  const std::string nameEnd = "(?!" + nameChar + ")";
  auto names = [&](const std::vector<std::string_view>& words) {
    return "(?i)" + nameStart + "(" + Alternation(LongestFirst(words)) + ")" + nameEnd;
  };
  const std::string operatorClass = CharClass(lexicon.operators);

  std::vector<Rule> rules;
  rules.push_back({.key = "remark", .scope = "comment.line.semicolon.veldor", .match = ";.*$"});
  rules.push_back(
      {.key = "text", .scope = "string.quoted.double.veldor", .match = "\"[^\"\\n]*\""});
  rules.push_back({.key = "unclosed-text",
                   .scope = "invalid.illegal.unclosed-text.veldor",
                   .match = "\"[^\"\\n]*$"});
  rules.push_back({.key = "label-definition",
                   .scope = "entity.name.label.veldor",
                   .match = wordStart + wordChar + "+:" + wordEnd});
  rules.push_back({.key = "assignment",
                   .scope = "meta.assignment.veldor",
                   .begin = "(?<![^\\t ]):[\\t ]*=",
                   .end = "$",
                   .beginCaptures = {{0, "keyword.operator.assignment.veldor"}},
                   .includes = {"carried-on", "operator", "stray-remark", "memory", "variable"}});
  rules.push_back({.key = "carried-on",
                   .begin = operatorClass + "(?=[\\t ]*$)",
                   .end = "^(?=[\\t ]*\\S)",
                   .beginCaptures = {{0, "keyword.operator.veldor"}}});
  rules.push_back({.key = "operator", .scope = "keyword.operator.veldor", .match = operatorClass});
  rules.push_back({.key = "stray-remark",
                   .scope = "invalid.illegal.remark-after-assignment.veldor",
                   .match = ";.*$"});
  rules.push_back({.key = "if",
                   .begin = names({lexicon.ifWord}),
                   .end = names(lexicon.conditions) + "|(?=\\S)",
                   .beginCaptures = {{1, "keyword.control.conditional.veldor"}},
                   .endCaptures = {{1, "support.function.condition.veldor"}}});
  rules.push_back({.key = "jump",
                   .begin = names(lexicon.jumpStatements),
                   .end = "(" + wordChar + "+)|(?=\\S)",
                   .beginCaptures = {{1, "keyword.control.jump.veldor"}},
                   .endCaptures = {{1, "entity.name.label.reference.veldor"}}});
  rules.push_back({.key = "block",
                   .scope = "keyword.control.conditional.veldor",
                   .match = names(lexicon.blockWords)});
  rules.push_back({.key = "statement",
                   .scope = "keyword.other.statement.veldor",
                   .match = names(lexicon.plainStatements)});
  rules.push_back({.key = "memory",
                   .scope = "variable.other.memory.veldor",
                   .match = "(?i)" + nameStart + "MEM\\[[^\"(),;\\]\\n]*\\]"});
  rules.push_back(
      {.key = "variable", .scope = "variable.language.veldor", .match = names(lexicon.variables)});
  rules.push_back({.key = "number",
                   .scope = "constant.numeric.veldor",
                   .match = wordStart +
                            "[-+]?(?:\\$[0-9A-Fa-f]+|(?:[0-9]+\\.?[0-9]*|\\.[0-9]*)"
                            "(?:[eE][-+]?[0-9]+)?)" +
                            wordEnd});
  return rules;
}

}  // namespace

std::string TextMateGrammar(const Lexicon& lexicon) {
  const std::vector<std::string_view> topLevel = {
      "remark", "text",  "unclosed-text", "label-definition", "assignment", "if",
      "jump",   "block", "statement",     "memory",           "variable",   "number"};
  std::string out = "{\n";
  out +=
      "  \"information_for_contributors\": [\n"
      "    \"Generated by veldor_gen from the compiler's tables: change gen/textmate.cpp\",\n"
      "    \"or the tables and build the regenerate target; do not edit this file.\"\n"
      "  ],\n";
  out += "  \"name\": \"VELDOR\",\n";
  out += "  \"scopeName\": \"source.veldor\",\n";
  out += "  \"patterns\": " + IncludesJson(topLevel) + ",\n";
  out += "  \"repository\": {\n";
  const std::vector<Rule> rules = Rules(lexicon);
  for (std::size_t i = 0; i < rules.size(); ++i)
    out += RuleJson(rules[i]) + (i + 1 < rules.size() ? ",\n" : "\n");
  out += "  }\n}\n";
  return out;
}

}  // namespace veldor::gen
