/*
 * Compiles a document and indexes what the compiler saw: labels with the places that define and
 * name them, and IF blocks with their parents. Analyse settles the line ends first, compiles the
 * result, then feeds the tokens in order to an Indexer, which writes into the same Analysis. The
 * lookups after it take byte offsets or ranges in the analysed text and leave the Analysis
 * unchanged; LabelAt builds on TokenAt.
 */
#include <algorithm>
#include <map>

#include "common/text.h"
#include "tool/lsp/features.h"
#include "tool/script/line_ends.h"

namespace veldor::tool::lsp {

namespace {

// A definition's token runs over "name:"; the name is all but the colon.
SourceRange WithoutColon(SourceRange range) {
  // An empty range stays as it is, so the end cannot pass the beginning. A definition at offsets
  // 10 to 16 becomes 10 to 15.
  if (range.end.offset > range.begin.offset) {
    --range.end.offset;
    --range.end.column;
  }
  return range;
}

// Besides success, two errors count as having read everything. A failure that carries no
// diagnostic counts as incomplete.
bool EndsOnlyAtTheEnd(const Compilation& compilation) {
  if (compilation.succeeded) return true;
  if (!compilation.diagnostic) return false;
  const ErrorCode code = compilation.diagnostic->diagnostic.code;
  return code == ErrorCode::kLabelNotFound || code == ErrorCode::kIfWithoutEndif;
}

// Needs the tokens in document order, since ELSE and ENDIF go to the innermost IF still open.
// Labels and blocks are held by index because their vectors grow while tokens arrive.
class Indexer {
 public:
  explicit Indexer(Analysis& analysis) : analysis_(analysis) {
    for (const source::CompiledStatement& statement : analysis.compilation.statements)
      statementAt_.emplace(statement.range.begin.offset, statement.range);
  }

  void Add(const SeenToken& token) {
    switch (token.kind) {
      case source::TokenKind::kKeyword: Keyword(token); break;
      case source::TokenKind::kLabelDefinition:
        LabelNamed(token.text).definitions.push_back(WithoutColon(token.range));
        break;
      case source::TokenKind::kLabelReference:
        LabelNamed(token.text).references.push_back(token.range);
        break;
      default: break;
    }
  }

 private:
  void Keyword(const SeenToken& token) {
    const std::string word = UpperCase(TextOf(analysis_, token.range));
    if (word == "IF") {
      const auto statement = statementAt_.find(token.range.begin.offset);
      // Where no statement was compiled at this offset, the IF keyword's own range stands in.
      Block block{statement != statementAt_.end() ? statement->second : token.range, {}, {}, {}};
      // The parent is read before this block is pushed, or the block would become its own parent.
      if (!open_.empty()) block.parent = open_.back();
      open_.push_back(analysis_.blocks.size());
      analysis_.blocks.push_back(block);
    } else if (word == "ELSE" && !open_.empty()) {
      analysis_.blocks[open_.back()].elseKeyword = token.range;
    } else if (word == "ENDIF" && !open_.empty()) {
      analysis_.blocks[open_.back()].closing = token.range;
      open_.pop_back();
    }
  }

  Label& LabelNamed(std::string_view name) {
    // The size before the push is the index the new label will have. The reference returned holds
    // until another label is added, so callers use it at once.
    const auto [entry, added] = labelAt_.emplace(name, analysis_.labels.size());
    if (added) analysis_.labels.push_back({std::string(name), {}, {}});
    return analysis_.labels[entry->second];
  }

  Analysis& analysis_;
  std::map<std::uint64_t, SourceRange> statementAt_;
  std::map<std::string, std::size_t> labelAt_;
  std::vector<std::size_t> open_;
};

bool Covers(const SourceRange& range, std::uint64_t offset) {
  return range.begin.offset <= offset && offset < range.end.offset;
}

}  // namespace

Analysis Analyse(std::string text) {
  Analysis analysis;
  analysis.lfLineEnds = HasLfOnlyLineEnds(text);
  analysis.text = analysis.lfLineEnds ? WithCrLfLineEnds(text) : std::move(text);
  analysis.compilation = Compile(analysis.text);
  analysis.complete = EndsOnlyAtTheEnd(analysis.compilation);
  // The constructor reads the compiled statements, so compilation must be finished by now.
  Indexer indexer(analysis);
  for (const SeenToken& token : analysis.compilation.tokens) indexer.Add(token);
  return analysis;
}

// Each LF was alone, so each CR LF is one of them.
std::string ShownText(const Analysis& analysis) {
  return analysis.lfLineEnds ? WithLfLineEnds(analysis.text) : analysis.text;
}

const SeenToken* TokenAt(const Analysis& analysis, std::uint64_t offset) {
  const SeenToken* endingHere = nullptr;
  for (const SeenToken& token : analysis.compilation.tokens) {
    // A token that covers the offset wins over one that ends there: with tokens at 0 to 4 and 4 to
    // 5, offset 4 gives the second.
    if (Covers(token.range, offset)) return &token;
    if (token.range.end.offset == offset && token.range.end.offset > token.range.begin.offset)
      endingHere = &token;
  }
  return endingHere;
}

std::string_view TextOf(const Analysis& analysis, const SourceRange& range) {
  const std::string_view text = analysis.text;
  // Both ends are held within the text, and the end not before the beginning, so a range past the
  // text gives a shorter or empty view.
  const std::uint64_t begin = std::min<std::uint64_t>(range.begin.offset, text.size());
  const std::uint64_t end = std::clamp<std::uint64_t>(range.end.offset, begin, text.size());
  return text.substr(begin, end - begin);
}

const Label* LabelAt(const Analysis& analysis, std::uint64_t offset) {
  const SeenToken* token = TokenAt(analysis, offset);
  if (token == nullptr || (token->kind != source::TokenKind::kLabelDefinition &&
                           token->kind != source::TokenKind::kLabelReference))
    return nullptr;
  for (const Label& label : analysis.labels)
    if (label.name == token->text) return &label;
  return nullptr;
}

std::string ConditionExplanation(const tables::ConditionReference& row) {
  std::string text = "true when " + std::string(row.tests);
  if (!row.arguments.empty()) text += ". " + std::string(row.arguments);
  return text;
}

}  // namespace veldor::tool::lsp
