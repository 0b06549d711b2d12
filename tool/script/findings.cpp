/*
 * Turns the diagnostic that ended a compilation into a finding told in the script's own words, and
 * writes findings and notes as lines of text. ErrorOf makes an Explainer for a single call; it
 * picks the message by error code and gathers names near the faulty word and related places. Label
 * definitions and fix-ups come from the compilation given or, where that did not keep them, from a
 * second compilation of the same script. Offsets become lines and columns last, when the related
 * places are complete. The formatting functions share AppendLocated, which reads the line and
 * column of a range's begin, so they need a finding whose places are filled in.
 */
#include "tool/script/findings.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <limits>

#include "common/text.h"
#include "source/editor_lines.h"
#include "tables/condition_table.h"
#include "tables/key_table.h"
#include "tables/statement_table.h"
#include "tables/variable_table.h"
#include "tool/script/nearest_name.h"

namespace veldor::tool {

namespace {

using source::TokenKind;

constexpr std::string_view kCrLfFix =
    "veldor-tool fmt --crlf -i SCRIPT converts the script to CR LF line ends";

// The word in quotes, a byte that a terminal would act on shown as \xHH.
std::string Quoted(std::string_view word) {
  std::string quoted = "'";
  for (const char ch : word) {
    // Unsigned, so that bytes from 0x80 up pass as they are; as a negative char they would count
    // as below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7F) {
      quoted += ch;
      continue;
    }
    // Room for a backslash, an x, two digits and the closing NUL: the byte 0x1B becomes \x1B.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    quoted += escape;
  }
  return quoted + "'";
}

std::string Suggesting(std::string message, std::optional<std::string_view> meant) {
  if (meant) message += "; did you mean " + Quoted(*meant) + "?";
  return message;
}

// The names a word may be taken for, in the order the compiler looks them up.
std::vector<std::string_view> StatementNames() {
  std::vector<std::string_view> names{"ENDIF", "ELSE"};
  // Assignments are left out because their first word is a variable; Explain adds those names
  // after these.
  for (const tables::Statement& statement : tables::kStatementTable)
    if (statement.kind != tables::StatementKind::kAssignment) names.push_back(statement.keyword);
  return names;
}

std::vector<std::string_view> VariableNames() {
  std::vector<std::string_view> names;
  names.reserve(tables::kVariableTable.size());
  for (const tables::Variable& variable : tables::kVariableTable) names.push_back(variable.name);
  return names;
}

std::vector<std::string_view> ConditionNames() {
  std::vector<std::string_view> names;
  names.reserve(tables::kConditionTable.size());
  for (const tables::Condition& condition : tables::kConditionTable)
    names.push_back(condition.name);
  return names;
}

// "a key is a letter, a digit or one of ` - = ... between double quotes, or
// a ScanCode written as an integer", from the KeyTable.
std::string WhatAKeyMayBe() {
  std::string punctuation;
  for (const tables::Key& key : tables::kKeyTable) {
    const char ch = key.character;
    // Letters and digits are named as groups in the message, so only the other characters are
    // listed, in table order with a blank between them.
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) continue;
    if (!punctuation.empty()) punctuation += ' ';
    punctuation += ch;
  }
  return "a key is a letter, a digit or one of " + punctuation +
         " between double quotes, or a ScanCode written as an integer";
}

// What the compiler's diagnostic names, read off the script and what the
// compilation saw.
class Explainer {
 public:
  // Keeps a view and two references, no copies: the script, the compilation and the diagnostic
  // must outlive the Explainer.
  Explainer(std::string_view script, const Compilation& compilation, const SeenDiagnostic& seen)
      : script_(script), compilation_(compilation), seen_(seen) {}

  Finding Explain() {
    // Starts with the compiler's own message, which stays for the codes that the switch does not
    // reword.
    Finding finding{Severity::kError, seen_.diagnostic.message, seen_.range, {}, {}};
    const std::string_view word = Written(seen_.range);
    switch (seen_.diagnostic.code) {
      case ErrorCode::kUnknownStatement: {
        // The assignment is the last reading of a statement's first word.
        std::vector<std::string_view> names = StatementNames();
        const std::vector<std::string_view> variables = VariableNames();
        names.insert(names.end(), variables.begin(), variables.end());
        finding.message =
            Suggesting("unknown statement or variable " + Quoted(word), NearestName(word, names));
        break;
      }
      case ErrorCode::kUnknownVariable:
        // The temporary vector of names lives until the end of this statement, so the name found
        // in it can still be quoted.
        finding.message =
            Suggesting("unknown variable " + Quoted(word), NearestName(word, VariableNames()));
        break;
      case ErrorCode::kUnknownCondition:
        finding.message =
            Suggesting("unknown condition " + Quoted(word), NearestName(word, ConditionNames()));
        break;
      case ErrorCode::kUnusableKey:
        finding.message = "key " + Quoted(word) + " cannot be used";
        finding.related.push_back({seen_.range, WhatAKeyMayBe()});
        break;
      case ErrorCode::kDuplicateLabel:
        // The colon is dropped so that the name can match a definition's text: "Loop:" gives
        // "Loop", which ExplainDuplicate compares as "LOOP".
        ExplainDuplicate(finding, word.ends_with(':') ? word.substr(0, word.size() - 1) : word);
        break;
      case ErrorCode::kLabelNotFound: ExplainMissingLabel(finding, word); break;
      case ErrorCode::kIfWithoutEndif:
        for (const SourceRange& other : seen_.related)
          finding.related.push_back({other, "another IF block still open"});
        break;
      case ErrorCode::kElseWithoutIf:
      case ErrorCode::kEndifWithoutIf: ExplainLoneKeyword(finding); break;
      default: break;
    }
    if (auto fix = FixOf(seen_.diagnostic.code, seen_.range))
      finding.related.push_back(std::move(*fix));
    // Must stay after the last push to the related places: a range added later would keep its
    // offset but get no line and column.
    if (!compilation_.kept.places) Place(finding);
    return finding;
  }

 private:
  std::string_view Written(const SourceRange& range) const {
    // A fault at the end of the script has no word. The test also keeps substr from throwing on an
    // offset past the end.
    if (range.begin.offset >= script_.size()) return {};
    return script_.substr(range.begin.offset, range.end.offset - range.begin.offset);
  }

  // The places of a finding made from a compilation that kept only offsets.
  void Place(Finding& finding) const {
    source::EditorLines lines;
    lines.Feed(script_);
    const auto placed = [&](SourceRange& range) {
      range = {lines.PlaceOf(range.begin.offset), lines.PlaceOf(range.end.offset)};
    };
    placed(finding.range);
    for (RelatedPlace& related : finding.related) placed(related.range);
  }

  // The label definitions, in the order of the LabelTable.
  const std::vector<SeenToken>& Definitions() {
    // Filled once and not changed again, so views of the definitions' texts stay good through
    // later calls.
    if (!definitions_) {
      definitions_.emplace();
      for (const SeenToken& token : With({.tokens = {TokenKind::kLabelDefinition}}).tokens)
        if (token.kind == TokenKind::kLabelDefinition) definitions_->push_back(token);
    }
    return *definitions_;
  }

  void ExplainDuplicate(Finding& finding, std::string_view name) {
    finding.message = "duplicate label " + Quoted(name);
    // Only the comparison uses upper case; the message keeps the spelling of the script.
    const std::string upper = UpperCase(name);
    for (const SeenToken& definition : Definitions()) {
      // The repeated definition may be in the list itself, so only one that begins earlier counts:
      // with definitions at offsets 10 and 80 and the fault at 80, the note points to 10.
      if (definition.text != upper || definition.range.begin.offset >= seen_.range.begin.offset)
        continue;
      finding.related.push_back({definition.range, "first defined here"});
      return;
    }
  }

  // A jump to a label never defined: the name meant among those defined,
  // and where that one is.
  void ExplainMissingLabel(Finding& finding, std::string_view name) {
    std::vector<std::string_view> names;
    for (const SeenToken& definition : Definitions()) names.push_back(definition.text);
    const std::optional<std::string_view> meant = NearestName(name, names);
    finding.message = Suggesting("label " + Quoted(name) + " not found", meant);
    for (const SourceRange& other : seen_.related)
      finding.related.push_back({other, "another jump to a label not defined"});
    // With no name near enough, the message ends at "not found" and no definition is pointed to.
    if (!meant) return;
    for (const SeenToken& definition : Definitions())
      if (definition.text == *meant) {
        finding.related.push_back({definition.range, Quoted(*meant) + " is defined here"});
        return;
      }
  }

  // An ELSE or ENDIF with no block open: the ENDIF that closed the last one.
  void ExplainLoneKeyword(Finding& finding) {
    const source::FixUp* last = nullptr;
    // Runs through the whole list, so the last match in its order wins. An ENDIF at or after the
    // lone keyword is passed over, and with no match there is no note.
    for (const source::FixUp& fixUp : With({.tokens = {}, .fixUps = true}).fixUps)
      if (fixUp.cause == source::FixUpCause::kEndif &&
          fixUp.completedBy.begin.offset < seen_.range.begin.offset)
        last = &fixUp;
    if (last != nullptr)
      finding.related.push_back({last->completedBy, "the last IF block was closed here"});
  }

  // What an explanation reads: the label definitions or the fix-ups.
  struct Needed {
    source::TokenKinds tokens;
    bool fixUps = false;
  };

  // The compilation that kept what is needed: the one given when it did,
  // else the script compiled again (only after an error, and only for the
  // errors that need more than check keeps).
  const Compilation& With(Needed needed) {
    const Kept& kept = compilation_.kept;
    // Of the token kinds only label definitions are tested for. A caller that needs another kind
    // must have it tested here as well, or it may get a compilation that lacks it.
    const bool tokensKept = !needed.tokens.Contains(TokenKind::kLabelDefinition) ||
                            kept.tokens.Contains(TokenKind::kLabelDefinition);
    if (tokensKept && (!needed.fixUps || kept.fixUps)) return compilation_;
    // Compiled at most once, with what the first call needs. That is enough because one Explain
    // asks either for label definitions or for fix-ups, not for both; a later call with another
    // need would get the first result.
    if (!again_)
      again_ = Compile(script_, {.tokens = needed.tokens,
                                 .stretches = false,
                                 .statements = false,
                                 .fixUps = needed.fixUps});
    return *again_;
  }

  std::string_view script_;
  const Compilation& compilation_;
  const SeenDiagnostic& seen_;
  std::optional<Compilation> again_;
  // Unset until first asked for; set but empty when no label definition was found, so that the
  // search is not made again.
  std::optional<std::vector<SeenToken>> definitions_;
};

// Appends "FILE:LINE:COLUMN: KIND: MESSAGE" to `lines`.
void AppendLocated(std::string& lines, std::string_view file, const Place& place,
                   std::string_view kind, std::string_view message) {
  const auto decimal = [](char* room, std::size_t size, std::uint64_t n) {
    return std::string_view(
        room, static_cast<std::size_t>(std::to_chars(room, room + size, n).ptr - room));
  };
  // digits10 is 19 for this type, but its greatest value, 18446744073709551615, has 20 digits,
  // hence the one more. to_chars writes no NUL, so the room always suffices. The views point into
  // these arrays, so line and column need one each.
  char lineRoom[std::numeric_limits<std::uint64_t>::digits10 + 1];
  char columnRoom[std::numeric_limits<std::uint64_t>::digits10 + 1];
  const std::string_view line = decimal(lineRoom, sizeof lineRoom, place.line);
  const std::string_view column = decimal(columnRoom, sizeof columnRoom, place.column);
  // The 6 counts the separators: two single colons and two of a colon and a blank. "a.txt:12:7:
  // error: m" takes 5 + 2 + 1 + 5 + 1 + 6 = 20.
  lines.reserve(lines.size() + file.size() + line.size() + column.size() + kind.size() +
                message.size() + 6);
  lines.append(file).append(1, ':').append(line).append(1, ':').append(column);
  lines.append(": ").append(kind).append(": ").append(message);
}

// Appends the warning's tag ("[-Wunused-label]"); nothing for the compiler's error.
void AppendWarningTag(std::string& lines, const Finding& finding) {
  // The name decides, not the severity: a warning made an error has the same severity as the
  // compiler's error but keeps its name.
  if (finding.warning.empty()) return;
  lines.append(finding.severity == Severity::kError ? "[-Werror=" : "[-W")
      .append(finding.warning)
      .append("]");
}

// Appends the finding's line, without its line end.
void AppendFinding(std::string& lines, std::string_view file, const Finding& finding) {
  AppendLocated(lines, file, finding.range.begin, SeverityName(finding.severity), finding.message);
  // Returns before the blank is added, so that a line without a tag does not end in one.
  if (finding.warning.empty()) return;
  lines += ' ';
  AppendWarningTag(lines, finding);
}

}  // namespace

std::optional<RelatedPlace> FixOf(ErrorCode code, const SourceRange& place) {
  // Explain asks for every code it handles, so a code without a fix is an ordinary case.
  if (code != ErrorCode::kLineEndsLfOnly) return std::nullopt;
  return RelatedPlace{place, std::string(kCrLfFix)};
}

std::optional<Finding> ErrorOf(std::string_view script, const Compilation& compilation) {
  if (!compilation.diagnostic) return std::nullopt;
  return Explainer(script, compilation, *compilation.diagnostic).Explain();
}

bool ReadToTheEnd(const Compilation& compilation) {
  if (compilation.succeeded) return true;
  // A failure without a diagnostic does not tell how far the compiler got, so it counts as not
  // read to the end.
  if (!compilation.diagnostic) return false;
  const ErrorCode code = compilation.diagnostic->diagnostic.code;
  // Both are certain only when no line is left, since a later one could still define the label or
  // close the block. LastListedLine relies on this to show the whole script instead of stopping at
  // the fault.
  return code == ErrorCode::kLabelNotFound || code == ErrorCode::kIfWithoutEndif;
}

std::string WarningTag(const Finding& finding) {
  std::string tag;
  AppendWarningTag(tag, finding);
  return tag;
}

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
  }
  // Reached only by a value outside the enumerators, as the switch covers the three there are.
  return "error";
}

// Adds no line end, and neither does FormatNote; FormatFindingWithNotes puts one after each line
// itself.
std::string FormatFinding(std::string_view file, const Finding& finding) {
  std::string line;
  AppendFinding(line, file, finding);
  return line;
}

std::string FormatNote(std::string_view file, const RelatedPlace& related) {
  std::string line;
  AppendLocated(line, file, related.range.begin, "note", related.message);
  return line;
}

std::string FormatFindingWithNotes(std::string_view file, const Finding& finding) {
  std::string lines;
  AppendFinding(lines, file, finding);
  lines += '\n';
  // The notes keep the order in which they were added, which for an explained error puts the fix
  // last.
  for (const RelatedPlace& related : finding.related) {
    AppendLocated(lines, file, related.range.begin, "note", related.message);
    lines += '\n';
  }
  return lines;
}

}  // namespace veldor::tool
