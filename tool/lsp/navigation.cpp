#include <algorithm>
#include <map>

#include "common/text.h"
#include "tool/lsp/features.h"

namespace veldor::tool::lsp {

namespace {

// The longest line the compiler reads whole: the rest of a longer one is
// passed over, so a rename must neither touch such a line nor make one.
constexpr std::uint64_t kLineLimit = 255;
// A definition's word is the name and its colon, and a word holds 255 bytes.
constexpr std::size_t kMaxLabelName = 254;
constexpr char kCtrlZ = 26;

// A name that reads back as this one label wherever it stands: one word, no
// delimiter, nothing that the editor or the compiler takes for a line end.
std::string RefusalOfName(std::string_view name) {
  if (name.empty()) return "A label needs a name";
  if (name.size() > kMaxLabelName)
    return "A label name holds at most " + std::to_string(kMaxLabelName) + " characters";
  for (const char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= ' ' || byte >= 127)
      return "A label name is made of visible ASCII characters, without blanks";
    if (ch == '"' || ch == '(' || ch == ')' || ch == ',' || ch == ';')
      return std::string("A label name cannot hold '") + ch + "'";
  }
  return "";
}

struct CompilerLine {
  std::uint64_t begin;
  std::uint64_t end;  // before its CR
};

// The line, as the compiler reads lines (each ends at a CR; an LF directly
// after the CR belongs to the line end, any other is a character), that
// holds the offset.
CompilerLine CompilerLineAt(std::string_view text, std::uint64_t offset) {
  std::uint64_t begin = offset;
  while (begin > 0 && text[begin - 1] != '\r' &&
         !(text[begin - 1] == '\n' && begin >= 2 && text[begin - 2] == '\r'))
    --begin;
  std::uint64_t end = offset;
  while (end < text.size() && text[end] != '\r' && text[end] != kCtrlZ) ++end;
  return {begin, end};
}

std::vector<SourceRange> PlacesOf(const Label& label) {
  std::vector<SourceRange> places = label.definitions;
  places.insert(places.end(), label.references.begin(), label.references.end());
  std::sort(places.begin(), places.end(), [](const SourceRange& a, const SourceRange& b) {
    return a.begin.offset < b.begin.offset;
  });
  return places;
}

// Each place may be written in its own letter case, so each line grows by
// what its own places grow.
std::string RefusalOfLines(const Analysis& analysis, const std::vector<Edit>& edits) {
  std::map<std::uint64_t, std::pair<std::uint64_t, std::int64_t>> lines;  // begin: length, growth
  for (const Edit& edit : edits) {
    const CompilerLine line = CompilerLineAt(analysis.text, edit.span.begin);
    auto& [length, growth] = lines[line.begin];
    length = line.end - line.begin;
    growth += static_cast<std::int64_t>(edit.text.size()) -
              static_cast<std::int64_t>(edit.span.end - edit.span.begin);
  }
  for (const auto& [begin, line] : lines) {
    const auto [length, growth] = line;
    if (length > kLineLimit)
      return "A line that the rename touches is longer than " + std::to_string(kLineLimit) +
             " characters";
    if (static_cast<std::int64_t>(length) + growth > static_cast<std::int64_t>(kLineLimit))
      return "The rename would make a line longer than " + std::to_string(kLineLimit) +
             " characters";
  }
  return "";
}

// The contract of a rename, checked by the compiler itself: the renamed
// script compiles to the same bytes and labels, and fails, if it fails, the
// same way.
bool CompilesTheSame(const Analysis& analysis, const std::vector<Edit>& edits) {
  std::string renamed = analysis.text;
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
    renamed.replace(edit->span.begin, edit->span.end - edit->span.begin, edit->text);
  const Compilation after = Compile(renamed);
  const Compilation& before = analysis.compilation;
  const auto code = [](const Compilation& compilation) {
    return compilation.diagnostic ? std::optional(compilation.diagnostic->diagnostic.code)
                                  : std::nullopt;
  };
  return after.adventure == before.adventure && after.labelCount == before.labelCount &&
         code(after) == code(before);
}

}  // namespace

std::optional<SourceRange> DefinitionAt(const Analysis& analysis, std::uint64_t offset) {
  const Label* label = LabelAt(analysis, offset);
  if (label == nullptr || label->definitions.empty()) return std::nullopt;
  return label->definitions.front();
}

std::vector<SourceRange> ReferencesAt(const Analysis& analysis, std::uint64_t offset,
                                      bool withDefinition) {
  const Label* label = LabelAt(analysis, offset);
  if (label == nullptr) return {};
  if (withDefinition) return PlacesOf(*label);
  return label->references;
}

std::optional<RenameTarget> RenameTargetAt(const Analysis& analysis, std::uint64_t offset) {
  const Label* label = LabelAt(analysis, offset);
  if (label == nullptr) return std::nullopt;
  const std::vector<SourceRange> places = PlacesOf(*label);
  // A definition's place ends before its colon, which still belongs to it.
  const auto at = std::find_if(places.begin(), places.end(), [&](const SourceRange& place) {
    return place.begin.offset <= offset && offset <= place.end.offset;
  });
  const SourceRange& place = at != places.end() ? *at : places.front();
  return RenameTarget{place, std::string(TextOf(analysis, place))};
}

RenameOutcome Rename(const Analysis& analysis, std::uint64_t offset, std::string_view newName) {
  const Label* label = LabelAt(analysis, offset);
  if (label == nullptr) return {{}, "Only a label can be renamed"};
  if (!analysis.complete) {
    const std::uint64_t line =
        analysis.compilation.diagnostic ? analysis.compilation.diagnostic->range.begin.line : 1;
    return {{},
            "The compiler stops on line " + std::to_string(line) +
                " before the end of the script, so a rename could miss later uses of " +
                label->name + ": mend that line first"};
  }
  if (std::string refusal = RefusalOfName(newName); !refusal.empty()) return {{}, refusal};
  const std::string upper = UpperCase(newName);
  for (const Label& other : analysis.labels)
    if (&other != label && other.name == upper)
      return {{}, "The script already has a label " + other.name};

  RenameOutcome outcome;
  for (const SourceRange& place : PlacesOf(*label))
    outcome.edits.push_back({{place.begin.offset, place.end.offset}, std::string(newName)});
  if (std::string refusal = RefusalOfLines(analysis, outcome.edits); !refusal.empty())
    return {{}, refusal};
  if (!CompilesTheSame(analysis, outcome.edits))
    return {{}, "The rename would change what the script compiles to"};
  return outcome;
}

}  // namespace veldor::tool::lsp
