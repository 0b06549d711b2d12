// The layout works on the script's lines as the compiler reads them (a CR
// ends one; a lone LF does not) and on what the compilation saw on them:
// the statements with their tokens, the remarks, and everything else.
//
// Lines are gathered into blocks. A block of statements is the run of lines
// that a group of statements spans, each statement sharing a line with the
// next; it is laid out statement by statement. The other blocks are a remark
// line, a blank line, or a line kept as it stands (a line of one character,
// a line longer than 255 characters).
//
// A block of statements is kept as it stands instead where moving it could
// change what the compiler reads: when it holds a byte that is no token, no
// remark, no blank and no line end (a character left over after the last
// statement of a line), or a line longer than 255 characters; when a
// statement of it would begin on a line of one character, which the
// compiler passes over unread; when a piece of it fits on no line.
//
// A line of blanks, or a statement followed by two or more blanks, makes the
// compiler look on the following lines for the next word, and so read a line
// of one character that it would otherwise pass over. Where a statement
// starts on such a line, the lines from the one that pulls it in stay as they
// stand too. Every line the layout writes itself ends right after its last
// word, so it pulls in nothing.
#include "tool/format/canonical_layout.h"

#include <algorithm>
#include <span>
#include <vector>

#include "common/text.h"
#include "source/line_reader.h"
#include "source/observer.h"
#include "source/scanner.h"
#include "tables/statement_table.h"
#include "tool/format/statement_lines.h"
#include "tool/format/statement_pieces.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

namespace {

using source::kMaxLineLength;
using source::StretchKind;
using source::TokenKind;

constexpr std::size_t kBlockIndent = 2;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kCannotLayOut =
    "cannot lay out this statement without changing what it compiles to";

// A line as the compiler reads it, without its line end.
struct Line {
  std::size_t begin;
  std::size_t contentEnd;

  std::size_t Length() const { return contentEnd - begin; }
};

// The lines of the script up to its end (a Ctrl-Z, or the end of the file).
std::vector<Line> CompilerLines(std::string_view script) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < script.size()) {
    const std::size_t end = std::min(script.find('\r', at), script.size());
    lines.push_back({at, end});
    at = end + 1;
    if (at < script.size() && script[at] == '\n') ++at;
  }
  return lines;
}

// How a statement nests: IF opens a block, ELSE turns it, ENDIF closes it.
enum class Nesting : std::uint8_t { kNone, kOpens, kTurns, kCloses };

struct Statement {
  const source::CompiledStatement* compiled;
  std::span<const SeenToken> tokens;
  std::size_t firstLine;
  std::size_t lastLine;
  Nesting nesting;
};

enum class BlockKind : std::uint8_t { kStatements, kRemarkLine, kBlankLine, kAsItStands };

struct Block {
  BlockKind kind;
  std::size_t firstLine;
  std::size_t lastLine;
  std::size_t firstStatement = 0;  // kStatements: statements first to end - 1
  std::size_t endStatement = 0;
  std::optional<SourceSpan> remark{};  // kStatements: after the last one; kRemarkLine: the line's
  bool verbatim = false;             // kept byte for byte
};

SourceSpan SpanOf(const SourceRange& range) { return {range.begin.offset, range.end.offset}; }

class ScriptLayout {
 public:
  ScriptLayout(std::string_view script, const Compilation& compilation);

  // The whole script in its canonical layout.
  std::string Text() const;

 private:
  std::size_t LineOf(std::uint64_t offset) const;
  Nesting NestingOf(std::span<const SeenToken> tokens) const;
  bool IsBlank(const Line& line) const;
  bool IsLineEndOrBlank(std::size_t at) const;

  void GatherStatements();
  void GatherBlocks();
  void KeepPulledLinesAsTheyStand();

  bool EveryByteAccountedFor(const Block& block) const;
  std::optional<std::vector<std::string>> LayOutStatements(
      const Block& block, std::span<const std::size_t> indents) const;
  std::vector<std::size_t> Indents(const Block& block, std::size_t& depth) const;
  void AppendAsItStands(const Block& block, std::string& text) const;
  void AppendRemarkLine(const Block& block, std::size_t depth, std::string& text) const;

  std::string_view script_;  // up to its end; the rest is `tail_`
  std::string_view tail_;    // from a Ctrl-Z on
  const Compilation& compilation_;
  std::vector<Line> lines_;
  std::vector<Statement> statements_;
  std::vector<Block> blocks_;
};

ScriptLayout::ScriptLayout(std::string_view script, const Compilation& compilation)
    : script_(script), compilation_(compilation) {
  for (const source::Stretch& stretch : compilation.stretches) {
    if (stretch.kind == StretchKind::kAfterEnd) {
      script_ = script.substr(0, stretch.range.begin.offset);
      tail_ = script.substr(stretch.range.begin.offset);
    }
  }
  lines_ = CompilerLines(script_);
  GatherStatements();
  GatherBlocks();
  KeepPulledLinesAsTheyStand();
}

std::size_t ScriptLayout::LineOf(std::uint64_t offset) const {
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                      [](std::uint64_t at, const Line& line) { return at < line.begin; });
  return static_cast<std::size_t>(after - lines_.begin()) - 1;
}

Nesting ScriptLayout::NestingOf(std::span<const SeenToken> tokens) const {
  if (tokens.empty() || tokens.front().kind != TokenKind::kKeyword) return Nesting::kNone;
  const SourceSpan span = SpanOf(tokens.front().range);
  const std::string word = UpperCase(script_.substr(span.begin, span.end - span.begin));
  if (word == "IF") return Nesting::kOpens;
  if (word == "ELSE") return Nesting::kTurns;
  if (word == "ENDIF") return Nesting::kCloses;
  return Nesting::kNone;
}

bool ScriptLayout::IsBlank(const Line& line) const {
  return std::all_of(script_.begin() + static_cast<std::ptrdiff_t>(line.begin),
                     script_.begin() + static_cast<std::ptrdiff_t>(line.contentEnd),
                     source::IsBlank);
}

bool ScriptLayout::IsLineEndOrBlank(std::size_t at) const {
  const char ch = script_[at];
  return source::IsBlank(ch) || ch == '\r' || (ch == '\n' && at > 0 && script_[at - 1] == '\r');
}

// Each statement with its tokens (those that begin within its range) and
// the lines it spans.
void ScriptLayout::GatherStatements() {
  const std::vector<SeenToken>& tokens = compilation_.tokens;
  std::size_t next = 0;
  for (const source::CompiledStatement& compiled : compilation_.statements) {
    const SourceSpan span = SpanOf(compiled.range);
    while (next < tokens.size() && tokens[next].range.begin.offset < span.begin) ++next;
    const std::size_t first = next;
    while (next < tokens.size() && tokens[next].range.begin.offset < span.end) ++next;
    const std::span<const SeenToken> own(tokens.data() + first, next - first);
    statements_.push_back(
        {&compiled, own, LineOf(span.begin), LineOf(span.end - 1), NestingOf(own)});
  }
}

void ScriptLayout::GatherBlocks() {
  std::vector<std::optional<SourceSpan>> remarkOn(lines_.size());
  for (const source::Stretch& stretch : compilation_.stretches)
    if (stretch.kind == StretchKind::kRemark)
      remarkOn[LineOf(stretch.range.begin.offset)] = SpanOf(stretch.range);

  std::size_t statement = 0;
  for (std::size_t line = 0; line < lines_.size();) {
    if (statement < statements_.size() && statements_[statement].firstLine == line) {
      Block block{.kind = BlockKind::kStatements, .firstLine = line, .lastLine = line};
      block.lastLine = statements_[statement].lastLine;
      block.firstStatement = statement;
      while (++statement < statements_.size() &&
             statements_[statement].firstLine <= block.lastLine)
        block.lastLine = std::max(block.lastLine, statements_[statement].lastLine);
      block.endStatement = statement;
      for (std::size_t inside = block.firstLine; inside < block.lastLine; ++inside)
        if (remarkOn[inside]) block.verbatim = true;  // a remark the statements enclose
      block.remark = remarkOn[block.lastLine];
      blocks_.push_back(block);
      line = block.lastLine + 1;
      continue;
    }
    BlockKind kind = BlockKind::kAsItStands;
    if (lines_[line].Length() <= kMaxLineLength) {
      if (remarkOn[line]) kind = BlockKind::kRemarkLine;
      else if (IsBlank(lines_[line])) kind = BlockKind::kBlankLine;
    }
    Block block{.kind = kind, .firstLine = line, .lastLine = line};
    if (kind == BlockKind::kRemarkLine) block.remark = remarkOn[line];
    blocks_.push_back(block);
    ++line;
  }
}

// A statement that starts on a line of one character was pulled onto it by
// the blanks before it: it, and the lines from the one that pulls, stay.
void ScriptLayout::KeepPulledLinesAsTheyStand() {
  for (std::size_t pulled = 0; pulled < blocks_.size(); ++pulled) {
    const Block& block = blocks_[pulled];
    if (block.kind != BlockKind::kStatements || lines_[block.firstLine].Length() != 1) continue;
    std::size_t from = pulled;
    while (from > 0) {
      const Block& before = blocks_[from - 1];
      if (before.kind == BlockKind::kStatements) {
        --from;
        break;
      }
      if (before.kind != BlockKind::kBlankLine) break;
      --from;
      if (lines_[before.firstLine].Length() >= 2) break;
    }
    for (std::size_t kept = from; kept <= pulled; ++kept) blocks_[kept].verbatim = true;
  }
}

// Every byte of the block lies in a token or the remark, or is a blank or a
// line end: nothing the layout would drop.
bool ScriptLayout::EveryByteAccountedFor(const Block& block) const {
  std::size_t at = lines_[block.firstLine].begin;
  auto passOver = [&](std::size_t until) {
    for (; at < until; ++at)
      if (!IsLineEndOrBlank(at)) return false;
    return true;
  };
  for (std::size_t s = block.firstStatement; s < block.endStatement; ++s) {
    for (const SeenToken& token : statements_[s].tokens) {
      if (!passOver(token.range.begin.offset)) return false;
      at = std::max<std::size_t>(at, token.range.end.offset);
    }
  }
  if (block.remark) {
    if (!passOver(block.remark->begin)) return false;
    at = std::max<std::size_t>(at, block.remark->end);
  }
  return passOver(lines_[block.lastLine].contentEnd);
}

std::vector<std::size_t> ScriptLayout::Indents(const Block& block, std::size_t& depth) const {
  std::vector<std::size_t> indents;
  for (std::size_t s = block.firstStatement; s < block.endStatement; ++s) {
    const Nesting nesting = statements_[s].nesting;
    const bool outdented = nesting == Nesting::kTurns || nesting == Nesting::kCloses;
    indents.push_back(kBlockIndent * (outdented && depth > 0 ? depth - 1 : depth));
    if (nesting == Nesting::kOpens) ++depth;
    if (nesting == Nesting::kCloses && depth > 0) --depth;
  }
  return indents;
}

// The block's statements one per line; none when the block must stay as it
// stands.
std::optional<std::vector<std::string>> ScriptLayout::LayOutStatements(
    const Block& block, std::span<const std::size_t> indents) const {
  for (std::size_t line = block.firstLine; line <= block.lastLine; ++line)
    if (lines_[line].Length() > kMaxLineLength) return std::nullopt;
  if (!EveryByteAccountedFor(block)) return std::nullopt;

  std::vector<std::string> laid;
  for (std::size_t s = block.firstStatement; s < block.endStatement; ++s) {
    const Statement& statement = statements_[s];
    const format::StatementSource source{
        statement.tokens, statement.compiled->opcode == tables::Opcode::kAssignment,
        s + 1 == block.endStatement ? block.remark : std::nullopt};
    const auto pieces = format::StatementPieces(script_, source);
    if (!pieces) return std::nullopt;
    const auto lines = format::LayOut(*pieces, indents[s - block.firstStatement]);
    // The compiler passes over a line of one character unread.
    if (!lines || lines->empty() || lines->front().size() == 1) return std::nullopt;
    laid.insert(laid.end(), lines->begin(), lines->end());
  }
  return laid;
}

void ScriptLayout::AppendAsItStands(const Block& block, std::string& text) const {
  for (std::size_t line = block.firstLine; line <= block.lastLine; ++line) {
    text += script_.substr(lines_[line].begin, lines_[line].Length());
    text += kLineEnd;
  }
}

void ScriptLayout::AppendRemarkLine(const Block& block, std::size_t depth,
                                    std::string& text) const {
  std::string_view remark = script_.substr(block.remark->begin, block.remark->end - block.remark->begin);
  while (!remark.empty() && source::IsBlank(remark.back())) remark.remove_suffix(1);
  const std::size_t indent = kBlockIndent * depth;
  text.append(indent + remark.size() <= kMaxLineLength ? indent : 0, ' ');
  text += remark;
  text += kLineEnd;
}

std::string ScriptLayout::Text() const {
  std::string text;
  std::size_t depth = 0;
  bool blankPending = false;
  for (const Block& block : blocks_) {
    if (block.kind == BlockKind::kBlankLine && !block.verbatim) {
      blankPending = !text.empty();
      continue;
    }
    if (blankPending) text += kLineEnd;
    blankPending = false;
    switch (block.kind) {
      case BlockKind::kStatements: {
        const std::vector<std::size_t> indents = Indents(block, depth);
        const auto laid = block.verbatim ? std::nullopt : LayOutStatements(block, indents);
        if (!laid) {
          AppendAsItStands(block, text);
          break;
        }
        for (const std::string& line : *laid) {
          text += line;
          text += kLineEnd;
        }
        break;
      }
      case BlockKind::kRemarkLine:
        if (block.verbatim) AppendAsItStands(block, text);
        else AppendRemarkLine(block, depth, text);
        break;
      case BlockKind::kBlankLine:
      case BlockKind::kAsItStands:
        AppendAsItStands(block, text);
        break;
    }
  }
  text += tail_;
  return text;
}

// The first token kind of each statement, to tell a label definition from
// an ENDIF (neither writes a record).
std::vector<TokenKind> FirstTokenKinds(const Compilation& compilation) {
  std::vector<TokenKind> kinds;
  std::size_t next = 0;
  for (const source::CompiledStatement& statement : compilation.statements) {
    while (next < compilation.tokens.size() &&
           compilation.tokens[next].range.begin.offset < statement.range.begin.offset)
      ++next;
    kinds.push_back(next < compilation.tokens.size() ? compilation.tokens[next].kind
                                                     : TokenKind::kKeyword);
  }
  return kinds;
}

std::vector<std::uint8_t> RecordOf(const Compilation& compilation,
                                   const source::CompiledStatement& statement) {
  const std::size_t begin = std::min<std::size_t>(statement.recordOffset, compilation.adventure.size());
  const std::size_t end = std::min(begin + statement.recordLength, compilation.adventure.size());
  return {compilation.adventure.begin() + static_cast<std::ptrdiff_t>(begin),
          compilation.adventure.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Where the laid-out script first compiles to something else: the first
// statement of the script as written that has no equal in the layout.
std::optional<SourceRange> FirstDifference(const Compilation& written, const Compilation& laid) {
  if (laid.succeeded && laid.adventure == written.adventure && laid.labelCount == written.labelCount)
    return std::nullopt;
  const std::vector<TokenKind> writtenKinds = FirstTokenKinds(written);
  const std::vector<TokenKind> laidKinds = FirstTokenKinds(laid);
  for (std::size_t s = 0; s < written.statements.size(); ++s) {
    const source::CompiledStatement& mine = written.statements[s];
    if (s >= laid.statements.size()) return mine.range;
    const source::CompiledStatement& theirs = laid.statements[s];
    if (mine.opcode != theirs.opcode || mine.recordOffset != theirs.recordOffset ||
        mine.recordLength != theirs.recordLength || writtenKinds[s] != laidKinds[s] ||
        RecordOf(written, mine) != RecordOf(laid, theirs))
      return mine.range;
  }
  if (written.statements.empty()) return SourceRange{};
  return written.statements.back().range;
}

}  // namespace

FormatResult Format(std::string_view script) { return Format(script, Compile(script)); }

FormatResult Format(std::string_view script, const Compilation& written) {
  if (!written.succeeded) {
    FormatRefusal refusal;
    if (written.diagnostic) {
      refusal.place = written.diagnostic->range;
      refusal.message = written.diagnostic->diagnostic.message;
    }
    return {{}, refusal};
  }
  std::string text = ScriptLayout(script, written).Text();
  if (const auto place = FirstDifference(written, Compile(text)))
    return {{}, FormatRefusal{true, *place, std::string(kCannotLayOut)}};
  return {std::move(text), std::nullopt};
}

}  // namespace veldor::tool
