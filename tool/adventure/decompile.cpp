#include "tool/adventure/decompile.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "source/line_reader.h"
#include "tables/statement_table.h"
#include "tool/adventure/operand_text.h"
#include "tool/adventure/statement_text.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kLineLimit = source::kMaxLineLength;
constexpr std::size_t kStatementColumn = 8;  // column 9, counted from 0
constexpr std::size_t kIndentStep = 2;
constexpr std::size_t kContinuationIndent = 4;
constexpr std::string_view kLineEnd = "\r\n";

// The text of the statement under way. Pieces are appended by the
// thousand, most of a few bytes: each costs a room check and a copy, and the
// room is kept from one statement to the next.
class StatementText {
 public:
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {bytes_.data(), size_}; }
  std::string_view From(std::size_t at) const { return View().substr(at); }

  void Append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void Append(char ch) {
    *Room(1) = ch;
    ++size_;
  }
  void AppendBlanks(std::size_t count) {
    std::memset(Room(count), ' ', count);
    size_ += count;
  }
  void Erase(std::size_t at, std::size_t count) {
    std::memmove(bytes_.data() + at, bytes_.data() + at + count, size_ - at - count);
    size_ -= count;
  }
  void CutTo(std::size_t size) { size_ = size; }

 private:
  char* Room(std::size_t count) {
    if (size_ + count > bytes_.size()) bytes_.resize(std::max(2 * bytes_.size(), size_ + count));
    return bytes_.data() + size_;
  }

  static constexpr std::size_t kFirstRoom = 1024;  // more than most statements take
  std::vector<char> bytes_ = std::vector<char>(kFirstRoom);
  std::size_t size_ = 0;
};

// Writes the script statement by statement, each piece straight into the
// script. The pieces of a statement form units that must share a line, led
// by a piece that may begin a line (a key with the "(" or "," before it, an
// operand with the operator after it). Units fill lines of up to 255
// characters: one that would pass that begins the next line instead. Each
// line is indented as far as it still fits: the first to the statement
// column of its depth (column 9, two blanks further in for each open block),
// the ones that go on four blanks further in than that; a label stands alone
// in the first column. So a 253-character text stands in the first column of
// a line of its own: the layout of `fmt`. A statement is made whole in a buffer of
// the writer's own, and goes on to the script once complete.
class ScriptWriter final : public PieceSink {
 public:
  explicit ScriptWriter(TextSink& script) : out_(script) {}

  // A statement at this depth of blocks.
  void Statement(std::size_t depth, const DecodedRecord& record) {
    BeginStatement(depth);
    StatementPieces(record, TextForm::kRaw, numbers_, *this);
    EndStatement();
  }

  void Endif(std::size_t depth) {
    BeginStatement(depth);
    Take({tables::kEndifWord});
    EndStatement();
  }

  void Label(std::uint16_t offset) {
    out_.Write(LabelName(offset));
    out_.Write(":");
    out_.Write(kLineEnd);
  }

  void Take(const Piece& piece) override {
    if (inUnit_ && !piece.wraps) {
      if (piece.spaced) script_.Append(' ');
      script_.Append(piece.text);
      return;
    }
    EndUnit();
    if (!inLine_) {
      BeginLine();
      unitFirstOnLine_ = true;
    } else {
      unitFirstOnLine_ = false;
      unitAt_ = script_.Size();
      if (piece.spaced) script_.Append(' ');
      unitTextAt_ = script_.Size();
    }
    script_.Append(piece.text);
    inUnit_ = true;
  }

 private:
  void BeginStatement(std::size_t depth) {
    depth_ = depth;
    linesWritten_ = 0;
  }

  void EndStatement() {
    EndUnit();
    EndLine();
    out_.Write(script_.View());
    script_.CutTo(0);
  }

  // A unit that made its line too long goes on to begin the next one.
  void EndUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    if (unitFirstOnLine_ || script_.Size() - lineTextAt_ <= kLineLimit) return;
    moved_.assign(script_.From(unitTextAt_));
    script_.CutTo(unitAt_);
    EndLine();
    BeginLine();
    script_.Append(moved_);
  }

  void BeginLine() {
    lineIndent_ =
        kStatementColumn + depth_ * kIndentStep + (linesWritten_ == 0 ? 0 : kContinuationIndent);
    lineIndentAt_ = script_.Size();
    script_.AppendBlanks(lineIndent_);
    lineTextAt_ = script_.Size();
    inLine_ = true;
  }

  // The line loses what of its indentation would take it past the limit.
  void EndLine() {
    if (!inLine_) return;
    inLine_ = false;
    ++linesWritten_;
    const std::size_t width = script_.Size() - lineTextAt_;
    const std::size_t indent = std::min(lineIndent_, kLineLimit - width);
    if (indent < lineIndent_) script_.Erase(lineIndentAt_, lineIndent_ - indent);
    script_.Append(kLineEnd);
  }

  TextSink& out_;
  FixedPointTexts numbers_;
  StatementText script_;  // the statement under way
  std::size_t depth_ = 0;
  std::size_t linesWritten_ = 0;  // of the statement under way
  // The line under way: its indentation, where that begins and where its text does.
  bool inLine_ = false;
  std::size_t lineIndent_ = 0;
  std::size_t lineIndentAt_ = 0;
  std::size_t lineTextAt_ = 0;
  // The unit under way: where it begins with the blank before it, and without.
  bool inUnit_ = false;
  bool unitFirstOnLine_ = false;
  std::size_t unitAt_ = 0;
  std::size_t unitTextAt_ = 0;
  std::string moved_;  // a unit on its way to the next line
};

}  // namespace

void WriteDecompiledScript(const AdventureReading& reading, TextSink& script) {
  if (reading.Refused()) return;
  ScriptWriter writer(script);
  std::size_t depth = 0;
  // The labels ascend, as the records do: the next one to write is the one to look at.
  auto label = reading.labels.begin();
  for (std::size_t i = 0; i <= reading.records.size(); ++i) {
    for (std::uint16_t k = 0; k < reading.endifs[i]; ++k) writer.Endif(--depth);
    const std::uint16_t here =
        i < reading.records.size() ? reading.records[i].offset : reading.size;
    if (label != reading.labels.end() && *label == here) writer.Label(*label++);
    if (i == reading.records.size()) break;
    const DecodedRecord& record = reading.records[i];
    if (record.isElse) {
      writer.Statement(depth - 1, record);
    } else {
      writer.Statement(depth, record);
      if (record.opcode == tables::Opcode::kIf) ++depth;
    }
  }
}

std::string DecompiledScript(const AdventureReading& reading) {
  StringSink script;
  WriteDecompiledScript(reading, script);
  return script.Text();
}

}  // namespace veldor::tool
