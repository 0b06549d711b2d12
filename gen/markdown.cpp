#include "markdown.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "codegen/adventure_writer.h"
#include "codegen/blocks.h"
#include "codegen/labels.h"
#include "common/errors.h"
#include "source/line_reader.h"
#include "tables/condition_table.h"
#include "tables/key_table.h"
#include "tables/operator_table.h"
#include "tables/statement_reference.h"
#include "tables/variable_table.h"

namespace veldor::gen {

namespace {

// What an author writes for an argument of this kind.
std::string_view ArgumentName(tables::ArgKind kind) {
  using tables::ArgKind;
  switch (kind) {
    case ArgKind::kNone: return "";
    case ArgKind::kNumber1:
    case ArgKind::kNumber2:
    case ArgKind::kNumber3:
    case ArgKind::kNumber4: return "number";
    case ArgKind::kFrequency: return "frequency";
    case ArgKind::kKey: return "key";
    case ArgKind::kVariable: return "variable";
    case ArgKind::kDigitCode: return "code";
    case ArgKind::kInteger: return "integer";
  }
  return "";
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// A character as inline code; the grave accent needs a longer fence.
std::string Code(char ch) {
  if (ch == '`') return "`` ` ``";
  return std::string("`") + ch + '`';
}

std::string Conditions() {
  std::string out = "| Condition | Arguments |\n|---|---|\n";
  for (const tables::Condition& condition : tables::kConditionTable) {
    if (condition.name.empty()) continue;
    std::string arguments;
    for (tables::ArgKind kind : condition.kinds) {
      if (kind == tables::ArgKind::kNone) break;
      if (!arguments.empty()) arguments += ", ";
      arguments += ArgumentName(kind);
    }
    out += "| `" + std::string(condition.name) + "` | " +
           (arguments.empty() ? "none: `()`" : arguments) + " |\n";
  }
  return out;
}

// The keys in rows of four (character, ScanCode) pairs, in lookup order.
// Rows shorter than 72 characters let pandoc size the columns to their
// contents in the manual page.
std::string Keys() {
  constexpr std::size_t kPerRow = 4;
  std::string out;
  for (std::size_t i = 0; i < kPerRow; ++i) out += "| Key | Code ";
  out += "|\n";
  for (std::size_t i = 0; i < kPerRow; ++i) out += "|---|---";
  out += "|\n";
  for (std::size_t i = 0; i < tables::kKeyTable.size(); i += kPerRow) {
    for (std::size_t j = i; j < i + kPerRow; ++j) {
      if (j < tables::kKeyTable.size())
        out += "| " + Code(tables::kKeyTable[j].character) + " | " +
               std::to_string(tables::kKeyTable[j].scanCode) + " ";
      else
        out += "| | ";
    }
    out += "|\n";
  }
  return out;
}

std::string Variables() {
  std::string out = "| Variable | Address |\n|---|---|\n";
  for (const tables::Variable& variable : tables::kVariableTable)
    out += "| `" + std::string(variable.name) + "` | " + Hex(variable.address, 4) + " (" +
           std::to_string(variable.address) + ") |\n";
  return out;
}

std::string Operators() {
  std::string out;
  for (char ch : tables::kOperatorTable) {
    if (!out.empty()) out += ' ';
    out += Code(ch);
  }
  return out + '\n';
}

// Each statement's form and what it does, in the words that the editor
// server shows on hover. A list, not a table: rows this long would make
// pandoc's table wider than a manual page's line.
std::string Statements() {
  std::string out;
  for (const tables::StatementReference& row : tables::kStatementReference)
    out += "- `" + std::string(row.form) + "`: " + std::string(row.meaning) + "\n";
  return out;
}

// Rows shorter than 72 characters, as for the keys.
std::string Limits() {
  auto row = [](std::string_view what, std::size_t limit, std::string_view unit,
                std::string_view beyond) {
    std::string line = "| " + std::string(what) + " | " + std::to_string(limit);
    if (!unit.empty()) line += " " + std::string(unit);
    return line + " | " + std::string(beyond) + " |\n";
  };
  auto message = [](ErrorCode code) { return "\"" + MessageFor(code) + "\""; };
  std::string out = "| Limit | Value | Beyond it |\n|---|---|---|\n";
  out += row("a line", source::kMaxLineLength, "characters", "the rest is ignored");
  out += row("a text", source::kMaxLineLength - 2, "characters", "`'\"' expected`");
  out += row("the AdventureFile", codegen::kMaxAdventureSize, "bytes",
             message(ErrorCode::kAdventureFileTooLarge));
  out += row("labels", codegen::kMaxLabels, "", message(ErrorCode::kTooManyLabels));
  out +=
      row("waiting jumps", codegen::kMaxForwardRefs, "", message(ErrorCode::kTooManyForwardRefs));
  out += row("open `IF` blocks", codegen::kMaxOpenIfs, "", message(ErrorCode::kTooManyNestedIfs));
  return out;
}

}  // namespace

RegionContents LanguageReferenceRegions() {
  return {
      {"conditions", Conditions()}, {"keys", Keys()},     {"variables", Variables()},
      {"operators", Operators()},   {"limits", Limits()}, {"statements", Statements()},
  };
}

}  // namespace veldor::gen
