// The layout works on the script's lines as the compiler reads them (a CR
// ends one; a lone LF does not) and on what the compilation saw on them:
// the statements with their tokens, the remarks, and everything else.
//
// Lines are gathered into blocks. A block of statements is the run of lines
// that a group of statements spans, each statement sharing a line with the
// next; it is laid out unit by unit, a unit being what begins a line of the
// layout: the labels at the start of a line of the script, and the statement
// after them there, or the IF block written there whole. The other blocks
// are a remark line, a blank line, or a line kept as it stands (a line of one
// character, a line longer than 255 characters). Trailing remarks are
// aligned once every line is laid out.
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

constexpr std::size_t kStatementColumn = 8;  // column 9, counted from 0
constexpr std::size_t kBlockIndent = 2;
constexpr std::size_t kRemarkColumn = 38;  // column 39, counted from 0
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
  bool label;         // a label definition
  std::size_t depth;  // the blocks it stands in: ELSE and ENDIF with their IF
  std::size_t depthAfter;
};

// What the layout puts on one line (continuation lines aside): the label
// definitions that begin a line of the script, and the statement after them
// on that line, or the IF block written there from its IF to its ENDIF.
struct Unit {
  std::size_t labels;  // the labels are statements labels to body - 1
  std::size_t body;    // the statements body to end - 1; none for a label alone
  std::size_t end;
  bool oneLineBlock = false;
};

// A line of the layout, without its line end, and where its trailing
// remark stands, if it has one.
struct OutputLine {
  std::string text;
  std::optional<std::size_t> remarkAt{};
  std::size_t statementEnd = 0;  // just past the statement before the remark
};

enum class BlockKind : std::uint8_t { kStatements, kRemarkLine, kBlankLine, kAsItStands };

struct Block {
  BlockKind kind;
  std::size_t firstLine;
  std::size_t lastLine;
  std::size_t firstStatement = 0;  // kStatements: statements first to end - 1
  std::size_t endStatement = 0;
  std::optional<SourceSpan> remark{};  // kStatements: after the last one; kRemarkLine: the line's
  bool verbatim = false;               // kept byte for byte
};

SourceSpan SpanOf(const SourceRange& range) { return {range.begin.offset, range.end.offset}; }

class ScriptLayout {
 public:
  ScriptLayout(std::string_view script, const Compilation& compilation);

  // The whole script in its canonical layout.
  std::string Text() const;

 private:
  using Lines = std::vector<OutputLine>;

  std::size_t LineOf(std::uint64_t offset) const;
  Nesting NestingOf(std::span<const SeenToken> tokens) const;
  bool IsBlank(const Line& line) const;
  bool IsLineEndOrBlank(std::size_t at) const;

  void GatherStatements();
  void GatherBlocks();
  void KeepPulledLinesAsTheyStand();

  bool EveryByteAccountedFor(const Block& block) const;
  std::optional<std::size_t> OneLineBlockEnd(std::size_t ifStatement, std::size_t end) const;
  std::vector<Unit> Units(std::size_t first, std::size_t end) const;
  std::optional<Lines> LayOutStatements(const Block& block) const;
  bool LayOutUnits(std::span<const Unit> units, std::optional<SourceSpan> remark,
                   Lines& laid) const;
  std::optional<Lines> LayOutUnit(const Unit& unit, std::size_t column,
                                  std::optional<SourceSpan> remark) const;
  std::optional<std::vector<std::string>> UnitStatements(const Unit& unit, std::size_t column,
                                                         const format::Pieces& pieces) const;
  std::optional<format::Pieces> PiecesOf(std::size_t first, std::size_t end,
                                         std::optional<SourceSpan> remark) const;
  void AppendAsItStands(const Block& block, Lines& laid) const;
  void AppendRemarkLine(const Block& block, std::size_t depth, Lines& laid) const;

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
  const auto after =
      std::upper_bound(lines_.begin(), lines_.end(), offset,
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
  std::size_t open = 0;  // blocks
  for (const source::CompiledStatement& compiled : compilation_.statements) {
    const SourceSpan span = SpanOf(compiled.range);
    while (next < tokens.size() && tokens[next].range.begin.offset < span.begin) ++next;
    const std::size_t first = next;
    while (next < tokens.size() && tokens[next].range.begin.offset < span.end) ++next;
    const std::span<const SeenToken> own(tokens.data() + first, next - first);
    const bool label = !own.empty() && own.front().kind == TokenKind::kLabelDefinition;
    const Nesting nesting = NestingOf(own);
    const bool outdented = nesting == Nesting::kTurns || nesting == Nesting::kCloses;
    const std::size_t depth = outdented && open > 0 ? open - 1 : open;
    if (nesting == Nesting::kOpens) ++open;
    if (nesting == Nesting::kCloses && open > 0) --open;
    statements_.push_back(
        {&compiled, own, LineOf(span.begin), LineOf(span.end - 1), nesting, label, depth, open});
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
      while (++statement < statements_.size() && statements_[statement].firstLine <= block.lastLine)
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
      if (remarkOn[line])
        kind = BlockKind::kRemarkLine;
      else if (IsBlank(lines_[line]))
        kind = BlockKind::kBlankLine;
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

// Just past the ENDIF of the block that the IF opens, when the block stands
// on the IF's line.
std::optional<std::size_t> ScriptLayout::OneLineBlockEnd(std::size_t ifStatement,
                                                         std::size_t end) const {
  const std::size_t line = statements_[ifStatement].firstLine;
  std::size_t depth = 0;
  for (std::size_t s = ifStatement; s < end && statements_[s].lastLine == line; ++s) {
    if (statements_[s].nesting == Nesting::kOpens) ++depth;
    if (statements_[s].nesting == Nesting::kCloses && --depth == 0) return s + 1;
  }
  return std::nullopt;
}

std::vector<Unit> ScriptLayout::Units(std::size_t first, std::size_t end) const {
  std::vector<Unit> units;
  for (std::size_t s = first; s < end;) {
    Unit unit{s, s, s};
    const std::size_t line = statements_[s].firstLine;
    while (s < end && statements_[s].label && statements_[s].firstLine == line) ++s;
    unit.body = unit.end = s;
    if (s < end && !statements_[s].label && statements_[s].firstLine == line) {
      const auto blockEnd =
          statements_[s].nesting == Nesting::kOpens ? OneLineBlockEnd(s, end) : std::nullopt;
      unit.oneLineBlock = blockEnd.has_value();
      unit.end = blockEnd.value_or(s + 1);
    }
    units.push_back(unit);
    s = unit.end;
  }
  return units;
}

std::optional<format::Pieces> ScriptLayout::PiecesOf(std::size_t first, std::size_t end,
                                                     std::optional<SourceSpan> remark) const {
  std::vector<format::StatementSource> sources;
  for (std::size_t s = first; s < end; ++s)
    sources.push_back(
        {statements_[s].tokens, statements_[s].compiled->opcode == tables::Opcode::kAssignment});
  return format::StatementPieces(script_, sources, remark);
}

// Labels alone, from the first column (those that do not fit on one line
// on the next ones); the empty label, which there would be a line of one
// character that the compiler passes over, at the statements' column.
std::optional<std::vector<std::string>> LabelsAlone(const format::Pieces& pieces,
                                                    std::size_t column) {
  auto texts = format::LayOut(pieces, {.labels = {}, .column = 0, .continuationIndent = 0});
  if (texts && texts->size() == 1 && texts->front().size() == 1)
    texts = format::LayOut(pieces, {.labels = {}, .column = column});
  return texts;
}

// The unit's statements after its labels, the first at `column`.
std::optional<std::vector<std::string>> ScriptLayout::UnitStatements(
    const Unit& unit, std::size_t column, const format::Pieces& pieces) const {
  format::Lead lead{.labels = {}, .column = column};
  for (std::size_t s = unit.labels; s < unit.body; ++s) {
    const SourceSpan label = SpanOf(statements_[s].tokens.front().range);
    if (!lead.labels.empty()) lead.labels += ' ';
    lead.labels += script_.substr(label.begin, label.end - label.begin);
  }
  if (!unit.oneLineBlock) return format::LayOut(pieces, lead);
  auto line = format::LayOutOnOneLine(pieces, lead);
  if (!line) return std::nullopt;
  return std::vector<std::string>{std::move(*line)};
}

// The unit's lines, its first statement at `column` (counted from 0), and
// where the remark after it stands.
std::optional<ScriptLayout::Lines> ScriptLayout::LayOutUnit(
    const Unit& unit, std::size_t column, std::optional<SourceSpan> remark) const {
  const bool labelsAlone = unit.body == unit.end;
  const auto pieces = labelsAlone ? PiecesOf(unit.labels, unit.body, remark)
                                  : PiecesOf(unit.body, unit.end, remark);
  if (!pieces) return std::nullopt;
  auto texts = labelsAlone ? LabelsAlone(*pieces, column) : UnitStatements(unit, column, *pieces);
  // The compiler passes over a line of one character unread.
  if (!texts || texts->empty() ||
      std::any_of(texts->begin(), texts->end(), [](const std::string& t) { return t.size() == 1; }))
    return std::nullopt;

  Lines lines;
  for (std::string& text : *texts) lines.push_back({std::move(text)});
  if (remark) {
    OutputLine& last = lines.back();
    last.remarkAt = last.text.size() - pieces->texts.back().size();
    last.statementEnd = *last.remarkAt;
    if (last.statementEnd > 0 && last.text[last.statementEnd - 1] == ' ') --last.statementEnd;
  }
  return lines;
}

// The units one after the other, the remark after the last; an IF block
// written on one line that does not fit on one goes over lines, IF, its
// statements and ENDIF each on a line of their own.
bool ScriptLayout::LayOutUnits(std::span<const Unit> units, std::optional<SourceSpan> remark,
                               Lines& laid) const {
  for (std::size_t u = 0; u < units.size(); ++u) {
    const Unit& unit = units[u];
    const std::optional<SourceSpan> own = u + 1 == units.size() ? remark : std::nullopt;
    const Statement& first = statements_[unit.body < unit.end ? unit.body : unit.labels];
    const std::size_t column = kStatementColumn + kBlockIndent * first.depth;
    if (auto lines = LayOutUnit(unit, column, own)) {
      laid.insert(laid.end(), lines->begin(), lines->end());
      continue;
    }
    if (!unit.oneLineBlock) return false;
    std::vector<Unit> spread{Unit{unit.labels, unit.body, unit.body + 1}};
    const std::vector<Unit> inside = Units(unit.body + 1, unit.end);
    spread.insert(spread.end(), inside.begin(), inside.end());
    if (!LayOutUnits(spread, own, laid)) return false;
  }
  return true;
}

// The block's units one per line; none when the block must stay as it
// stands.
std::optional<ScriptLayout::Lines> ScriptLayout::LayOutStatements(const Block& block) const {
  for (std::size_t line = block.firstLine; line <= block.lastLine; ++line)
    if (lines_[line].Length() > kMaxLineLength) return std::nullopt;
  if (!EveryByteAccountedFor(block)) return std::nullopt;
  Lines laid;
  if (!LayOutUnits(Units(block.firstStatement, block.endStatement), block.remark, laid))
    return std::nullopt;
  return laid;
}

void ScriptLayout::AppendAsItStands(const Block& block, Lines& laid) const {
  for (std::size_t line = block.firstLine; line <= block.lastLine; ++line)
    laid.push_back({std::string(script_.substr(lines_[line].begin, lines_[line].Length()))});
}

// A remark line written from the first column stays there; any other
// stands at the column of the statements around it.
void ScriptLayout::AppendRemarkLine(const Block& block, std::size_t depth, Lines& laid) const {
  std::string_view remark =
      script_.substr(block.remark->begin, block.remark->end - block.remark->begin);
  while (!remark.empty() && source::IsBlank(remark.back())) remark.remove_suffix(1);
  const bool leftmost = block.remark->begin == lines_[block.firstLine].begin;
  const std::size_t indent = leftmost ? 0 : kStatementColumn + kBlockIndent * depth;
  OutputLine line{std::string(std::min(indent, kMaxLineLength - remark.size()), ' ')};
  line.text += remark;
  laid.push_back(std::move(line));
}

// Trailing remarks start at the remark column, or one blank after their
// statement where that reaches further; on consecutive lines all at the
// column of the rightmost. A line that would pass 255 characters so keeps
// its remark nearer.
void AlignRemarks(std::vector<OutputLine>& lines) {
  for (std::size_t first = 0; first < lines.size();) {
    if (!lines[first].remarkAt) {
      ++first;
      continue;
    }
    std::size_t end = first;
    std::size_t column = kRemarkColumn;
    for (; end < lines.size() && lines[end].remarkAt; ++end)
      column = std::max(column, *lines[end].remarkAt);
    for (std::size_t l = first; l < end; ++l) {
      OutputLine& line = lines[l];
      const std::size_t remarkSize = line.text.size() - *line.remarkAt;
      const std::size_t at =
          std::max(*line.remarkAt, std::min(column, kMaxLineLength - remarkSize));
      const std::string remark = line.text.substr(*line.remarkAt);
      line.text.resize(line.statementEnd);
      line.text.append(at - line.statementEnd, ' ');
      line.text += remark;
    }
    first = end;
  }
}

std::string ScriptLayout::Text() const {
  Lines laid;
  std::size_t depth = 0;
  bool blankPending = false;
  for (const Block& block : blocks_) {
    if (block.kind == BlockKind::kBlankLine && !block.verbatim) {
      blankPending = !laid.empty();
      continue;
    }
    if (blankPending) laid.push_back({});
    blankPending = false;
    switch (block.kind) {
      case BlockKind::kStatements: {
        depth = statements_[block.endStatement - 1].depthAfter;
        auto lines = block.verbatim ? std::nullopt : LayOutStatements(block);
        if (!lines) {
          AppendAsItStands(block, laid);
          break;
        }
        laid.insert(laid.end(), lines->begin(), lines->end());
        break;
      }
      case BlockKind::kRemarkLine:
        if (block.verbatim)
          AppendAsItStands(block, laid);
        else
          AppendRemarkLine(block, depth, laid);
        break;
      case BlockKind::kBlankLine:
      case BlockKind::kAsItStands: AppendAsItStands(block, laid); break;
    }
  }
  AlignRemarks(laid);
  std::string text;
  for (const OutputLine& line : laid) {
    text += line.text;
    text += kLineEnd;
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
  const std::size_t begin =
      std::min<std::size_t>(statement.recordOffset, compilation.adventure.size());
  const std::size_t end = std::min(begin + statement.recordLength, compilation.adventure.size());
  return {compilation.adventure.begin() + static_cast<std::ptrdiff_t>(begin),
          compilation.adventure.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Where the laid-out script first compiles to something else: the first
// statement of the script as written that has no equal in the layout.
std::optional<SourceRange> FirstDifference(const Compilation& written, const Compilation& laid) {
  if (laid.succeeded && laid.adventure == written.adventure &&
      laid.labelCount == written.labelCount)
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
