// The line reader against a reference that reads one byte at a time, as the
// first reader did: same lines, same statuses, same offsets, the same
// SourceByteCount and the same echo of the lines passed over, on scripts made
// to break a reader that works in blocks. The scripts put CR, LF, Ctrl-Z and
// long lines on both sides of every block boundary, and the inputs hand their
// bytes over in pieces of every size, as a pipe does, and fail part-way, as a
// disk may.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_sink.h"
#include "source/line_reader.h"
#include "source/script_input.h"

namespace veldor {
namespace {

using source::LineStatus;
using source::ScriptInput;

constexpr std::size_t kBlock = std::size_t{1} << 16;  // the reader's block
// What the reader asks of its input at a file offset: a quarter block at a
// time through the first two blocks' worth of the script. A read that fails
// fails the lines of the block it filled, so the reference reads the same.
std::size_t ReadSizeAt(std::uint64_t offset) { return offset < 2 * kBlock ? kBlock / 4 : kBlock; }
constexpr char kCtrlZ = 26;

// The reference: Peek one byte, refilling when the block is used up.
class ReferenceLineReader {
 public:
  explicit ReferenceLineReader(ScriptInput& input) : input_(input) {}

  LineStatus ReadLine() {
    const int first = Peek();
    if ((first == kNoByte && !input_.Failed()) || first == kCtrlZ) return LineStatus::kEndOfScript;
    lineBegin_ = Offset();
    line_.clear();
    for (int ch = first; ch != kNoByte && ch != '\r' && ch != kCtrlZ; ch = Peek()) {
      if (line_.size() < source::kMaxLineLength) line_.push_back(static_cast<char>(ch));
      lineFeedSeen_ = lineFeedSeen_ || ch == '\n';
      ++next_;
    }
    lineContentEnd_ = Offset();
    if (Peek() == '\r') {
      ++next_;
      if (Peek() == '\n') ++next_;
    } else if (lineBegin_ == 0 && !input_.Failed() && lineFeedSeen_) {
      return LineStatus::kLfOnly;  // a first line that met no CR but an LF
    }
    sourceByteCount_ += static_cast<std::uint32_t>(line_.size()) + 2;
    return input_.Failed() ? LineStatus::kReadFailed : LineStatus::kLine;
  }

  std::uint64_t ReadToEndOfFile() {
    while (Peek() != kNoByte) next_ = filled_;
    return Offset();
  }

  const std::string& Line() const { return line_; }
  std::uint32_t SourceByteCount() const { return sourceByteCount_; }
  std::uint64_t LineBegin() const { return lineBegin_; }
  std::uint64_t LineContentEnd() const { return lineContentEnd_; }
  std::uint64_t Offset() const { return blockOffset_ + next_; }

 private:
  static constexpr int kNoByte = -1;

  int Peek() {
    if (next_ == filled_) {
      blockOffset_ += filled_;
      next_ = 0;
      filled_ = input_.Read(buffer_.data(), ReadSizeAt(blockOffset_));
      if (filled_ == 0) return kNoByte;
    }
    return static_cast<unsigned char>(buffer_[next_]);
  }

  ScriptInput& input_;
  std::vector<char> buffer_ = std::vector<char>(kBlock);
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t blockOffset_ = 0;
  std::uint64_t lineBegin_ = 0;
  std::uint64_t lineContentEnd_ = 0;
  std::uint32_t sourceByteCount_ = 0;
  std::string line_;
  bool lineFeedSeen_ = false;
};

// A script handed over in pieces of the sizes given in turn (0: all that is
// asked for), which fails once `failAt` bytes have gone, if it is given.
class PiecemealScript final : public ScriptInput {
 public:
  PiecemealScript(std::string_view bytes, std::vector<std::size_t> pieces,
                  std::size_t failAt = std::string_view::npos)
      : bytes_(bytes), pieces_(std::move(pieces)), failAt_(failAt) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (failed_) return 0;
    const std::size_t piece = pieces_.empty() ? 0 : pieces_[nextPiece_++ % pieces_.size()];
    std::size_t count = std::min({size, piece == 0 ? size : piece, bytes_.size() - at_});
    if (failAt_ != std::string_view::npos && at_ + count >= failAt_) {
      count = failAt_ - std::min(at_, failAt_);
      failed_ = true;
    }
    std::copy_n(bytes_.data() + at_, count, buffer);
    at_ += count;
    return count;
  }
  bool Failed() const override { return failed_; }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> pieces_;
  std::size_t failAt_;
  std::size_t nextPiece_ = 0;
  std::size_t at_ = 0;
  bool failed_ = false;
};

struct Reading {
  std::string name;
  std::vector<std::size_t> pieces;
  std::size_t failAt = std::string_view::npos;
};

// The line the reader holds, and where it stands, after a read with this status.
void ExpectSamePlace(const source::LineReader& reader, const ReferenceLineReader& reference,
                     LineStatus status) {
  ASSERT_EQ(reader.Line(), reference.Line());
  ASSERT_EQ(reader.SourceByteCount(), reference.SourceByteCount());
  ASSERT_EQ(reader.Offset(), reference.Offset());
  if (status == LineStatus::kEndOfScript) return;  // no line has bounds at the end
  ASSERT_EQ(reader.LineBegin(), reference.LineBegin());
  ASSERT_EQ(reader.LineContentEnd(), reference.LineContentEnd());
}

// Reads the script with both readers in step, comparing everything either
// tells after every line, at the end, and after the rest of the file.
void ExpectSameLines(const std::string& script, const Reading& reading) {
  SCOPED_TRACE(reading.name);
  PiecemealScript referenceInput(script, reading.pieces, reading.failAt);
  PiecemealScript input(script, reading.pieces, reading.failAt);
  ReferenceLineReader reference(referenceInput);
  auto reader = std::make_unique<source::LineReader>(input);
  for (std::size_t line = 0;; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    const LineStatus expected = reference.ReadLine();
    ASSERT_EQ(reader->ReadLine(), expected);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePlace(*reader, reference, expected));
    if (expected == LineStatus::kEndOfScript) break;
    if (expected == LineStatus::kReadFailed || expected == LineStatus::kLfOnly)
      return;  // a run ends at its first failure
  }
  // The end stays the end, and the last line stays in place, also once the
  // bytes after a Ctrl-Z have been read past it.
  EXPECT_EQ(reader->ReadLine(), LineStatus::kEndOfScript);
  EXPECT_EQ(reader->ReadToEndOfFile(), reference.ReadToEndOfFile());
  EXPECT_EQ(reader->Line(), reference.Line());
  EXPECT_EQ(reader->ReadLine(), reference.ReadLine());
  EXPECT_EQ(reader->Line(), reference.Line());
}

// Lines that a caller would not compile, in the way a remark, an empty line
// and a one-character line would be passed over: a few in each kind of run.
bool LooksPassable(std::string_view line) {
  return line.size() <= 1 || line.front() == ';' || line.front() == 'a';
}

// The first non-blank character of a line; none for a line of blanks.
std::optional<char> FirstNonBlank(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  return line[first];
}

// Lines that a rule passing over runs passes: every remark, empty line and
// line of blanks, and as above, one-character lines and lines of 'a'.
bool LooksPassableInRuns(std::string_view line) {
  const std::optional<char> first = FirstNonBlank(line);
  return !first || *first == ';' || LooksPassable(line);
}

// What a line leaves such a rule holding: the kind of the last line that
// counts, a remark, two blanks or more, or a line of 'a' (which counts, as
// a line of any other kind might, since the rule is asked about each).
enum class LastKind { kNone, kRemark, kBlanks, kOther };
LastKind AfterLine(std::string_view line, LastKind before) {
  const std::optional<char> first = FirstNonBlank(line);
  if (!first) return line.size() >= 2 ? LastKind::kBlanks : before;
  if (*first == ';') return LastKind::kRemark;
  return line.front() == 'a' ? LastKind::kOther : before;
}

// A rule that lets the reader pass over runs of remarks, empty lines and
// lines of blanks, told only how each run ended.
struct RunRule {
  static constexpr bool kPassesRemarks = true;
  bool operator()(std::string_view line) const {
    asked->emplace_back(line);
    *state = AfterLine(line, *state);
    return LooksPassableInRuns(line);
  }
  void PassedRun(source::RunEnd end) const {
    ASSERT_NE(end, source::RunEnd::kNothing);
    *state = end == source::RunEnd::kRemark ? LastKind::kRemark : LastKind::kBlanks;
  }
  std::vector<std::string>* asked;
  LastKind* state;
};

// Reads the script passing over the lines that `LooksPassable` accepts, and
// the reference one line at a time: the lines the reader asks about are the
// reference's, in order, and where it stops it agrees with the reference.
// With `echoing`, every line passed over is echoed as the reference has it,
// its first 255 characters and a line feed, and the line that stops the
// passing over is not. With `inRuns`, the rule passes over runs
// (`RunRule`): it is asked about every line but those runs, and holds what
// being asked about every line would have left it holding.
void ExpectSameLinesPassingOver(const std::string& script, const Reading& reading,
                                std::string_view echoLineEnd, bool inRuns = false) {
  const bool echoing = !echoLineEnd.empty();
  SCOPED_TRACE(reading.name + (echoing ? ", passing over, echoing" : ", passing over") +
               (echoLineEnd == "\r\n" ? " with CR LF" : "") + (inRuns ? ", in runs" : ""));
  PiecemealScript referenceInput(script, reading.pieces, reading.failAt);
  PiecemealScript input(script, reading.pieces, reading.failAt);
  ReferenceLineReader reference(referenceInput);
  auto reader = std::make_unique<source::LineReader>(input);
  std::vector<std::string> asked;
  const auto passOver = [&asked](std::string_view line) {
    asked.emplace_back(line);
    return LooksPassable(line);
  };
  LastKind state = LastKind::kNone;
  LastKind expectedState = LastKind::kNone;
  const RunRule runRule{&asked, &state};
  const auto passable = inRuns ? LooksPassableInRuns : LooksPassable;
  StringSink echo(echoing ? echoLineEnd : "\n");
  std::string expectedEcho;
  const auto readPassingOver = [&] {
    if (inRuns)
      return echoing ? reader->ReadLinePassingOver(runRule, echo)
                     : reader->ReadLinePassingOver(runRule);
    return echoing ? reader->ReadLinePassingOver(passOver, echo)
                   : reader->ReadLinePassingOver(passOver);
  };
  for (std::size_t stop = 0;; ++stop) {
    SCOPED_TRACE("stop " + std::to_string(stop));
    asked.clear();
    const LineStatus status = readPassingOver();
    LineStatus expected;
    std::vector<std::string> lines;
    do {  // a line that failed is reported without being asked about
      expected = reference.ReadLine();
      if (expected == LineStatus::kLine) {
        lines.push_back(reference.Line());
        expectedState = AfterLine(reference.Line(), expectedState);
      }
    } while (expected == LineStatus::kLine && passable(reference.Line()));
    ASSERT_EQ(status, expected);
    if (inRuns) {
      // The lines asked about, in order, and only runs' lines left out.
      auto next = asked.begin();
      for (const std::string& line : lines) {
        if (next != asked.end() && *next == line) {
          ++next;
        } else {
          const std::optional<char> first = FirstNonBlank(line);
          ASSERT_TRUE(!first || *first == ';') << "not asked about: " << line;
        }
      }
      ASSERT_EQ(next, asked.end());
      // A refused line is always asked about, so the state is compared
      // where the rule has seen everything up to the stop.
      ASSERT_EQ(state, expectedState);
    } else {
      ASSERT_EQ(asked, lines);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSamePlace(*reader, reference, expected));
    // A stop on a line means that line was refused; every other was passed over.
    const std::size_t passed = lines.size() - (expected == LineStatus::kLine ? 1 : 0);
    for (std::size_t line = 0; line < passed; ++line)
      expectedEcho += lines[line] + std::string(echoLineEnd);
    if (echoing) {
      ASSERT_EQ(echo.Text(), expectedEcho);
    }
    if (expected == LineStatus::kEndOfScript) break;
    if (expected == LineStatus::kReadFailed || expected == LineStatus::kLfOnly) return;
  }
  EXPECT_EQ(readPassingOver(), LineStatus::kEndOfScript);
  EXPECT_EQ(reader->Line(), reference.Line());
  if (echoing) {
    EXPECT_EQ(echo.Text(), expectedEcho);
  }
}

// Ways of handing the bytes over: whole blocks, pieces that straddle the
// reader's scan steps and blocks in every way, and failures part-way.
std::vector<Reading> ReadingsOf(const std::string& script) {
  std::vector<Reading> readings = {
      {"whole blocks", {}},
      {"one byte at a time", {1}},
      {"pieces of 1, 2, 3, 5, 63, 64, 65 bytes", {1, 2, 3, 5, 63, 64, 65}},
      {"pieces just short of a block", {kBlock - 1, kBlock - 2, 4097}},
  };
  for (const std::size_t failAt : {std::size_t{0}, std::size_t{1}, script.size() / 2, kBlock / 4,
                                   kBlock - 1, kBlock, kBlock + 1}) {
    if (failAt < script.size())
      readings.push_back({"failing at " + std::to_string(failAt), {}, failAt});
  }
  return readings;
}

// Bytes at random from those that matter to a reader, and a few that do not.
std::string Soup(std::mt19937& random, std::size_t size) {
  static constexpr char kBytes[] = {'\r', '\r', '\n', '\n', 'a', 'b', ' ', ';', '\t', '\0'};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
  std::uniform_int_distribution<int> ctrlZ(0, 400000);
  std::string soup;
  for (std::size_t i = 0; i < size; ++i) {
    soup.push_back(ctrlZ(random) == 0 ? kCtrlZ : kBytes[pick(random)]);
    // Now and then a run long enough to pass the 255-character cut.
    if (pick(random) == 0 && pick(random) == 0) soup.append(random() % 600, 'x');
  }
  return soup;
}

// Filler up to `offset`, then `tail`: what the tail does right at a block
// boundary, a scan step or the 255-character cut.
std::string At(std::size_t offset, std::string_view tail) {
  std::string script;
  while (script.size() + 50 < offset) script += std::string(47, 'f') + "\r\n";
  script.append(offset - script.size(), 'g');
  script += tail;
  return script;
}

// Remarks and empty lines of every length up to past the cut, with now and
// then a lone CR, a lone LF or a missing LF, then a Ctrl-Z inside a remark:
// long runs of lines passed over, across blocks.
std::string Remarks(std::size_t size) {
  std::string script;
  for (std::size_t line = 0; script.size() < size; ++line) {
    if (line % 7 != 3) script += ";" + std::string(line * 37 % 300, 'r');
    script += line % 53 == 0 ? "\r" : line % 41 == 0 ? "\n\r\n" : "\r\n";
  }
  return script + "; end\x1A here\r\n;after\r\n";
}

// Runs of remarks, empty lines and lines of blanks, indented every way and
// of lengths that put their ends anywhere in a scan step, broken now and then
// by a line of one blank, a statement, a lone CR or a line past the cut.
std::string RemarkRuns(std::size_t size) {
  static constexpr std::string_view kIndents[] = {"", " ", "  ", "\t", "    ", "        ", " \t "};
  std::string script;
  for (std::size_t line = 0; script.size() < size; ++line) {
    script += kIndents[line * 5 % std::size(kIndents)];
    switch (line * 7 % 23) {
      case 0: script += "a statement"; break;
      case 1: script += std::string(line % 3, ' '); break;  // blanks alone, or nothing
      case 2: script += ";" + std::string(260 + line % 9, 'r'); break;
      default: script += ";" + std::string(line * 13 % 90, 'w'); break;
    }
    script += line % 97 == 0 ? "\r" : "\r\n";
  }
  return script;
}

TEST(LineReader, AgreesWithTheByteAtATimeReferenceAtBlockBoundaries) {
  std::vector<std::pair<std::string, std::string>> scripts = {
      {"empty", ""},
      {"Ctrl-Z alone", "\x1A"},
      {"last line without CR", "AB\r\nlast"},
      {"only LF", std::string(300, 'q') + "\nmore\n"},
  };
  for (const std::size_t boundary : {kBlock / 4, kBlock, 2 * kBlock}) {
    for (std::size_t before = 0; before <= 3; ++before) {
      const std::size_t at = boundary - before;
      const std::string where = " at " + std::to_string(boundary) + "-" + std::to_string(before);
      scripts.emplace_back("CR LF" + where, At(at, "\r\nX\r\n"));
      scripts.emplace_back("lone CR" + where, At(at, "\rY"));
      scripts.emplace_back("CR CR LF" + where, At(at, "\r\r\nZ"));
      scripts.emplace_back("LF before CR" + where, At(at, "\n\r\nW"));
      scripts.emplace_back("Ctrl-Z" + where, At(at, "\x1A\r\nafter"));
      scripts.emplace_back("CR then Ctrl-Z" + where, At(at, "\r\x1A\nafter"));
      scripts.emplace_back("CR at the end of the file" + where, At(at, "\r"));
      scripts.emplace_back("cut line" + where, At(at, std::string(300, 'c') + "\r\nV"));
      scripts.emplace_back("line across the boundary" + where,
                           At(at - 200, std::string(250, 'l') + "\r\nV"));
      scripts.emplace_back("cut remark" + where, At(at, ";" + std::string(300, 'c') + "\r\n;V"));
      scripts.emplace_back("remark across the boundary" + where,
                           At(at - 200, ";" + std::string(250, 'l') + "\r\n;\r\n"));
    }
  }
  scripts.emplace_back("remarks over three blocks", Remarks(3 * kBlock));
  scripts.emplace_back("runs of remarks over three blocks", RemarkRuns(3 * kBlock));
  scripts.emplace_back("blanks alone", std::string(300, ' ') + "\r\n \r\n  \r\n;\r\n \r\nb\r\n");
  scripts.emplace_back("a line longer than a block", std::string(3 * kBlock + 7, 'L') + "\r\nE");
  scripts.emplace_back("a line of CRs", std::string(kBlock + 100, '\r'));
  scripts.emplace_back("a line of LFs", std::string(kBlock + 100, '\n') + "\r\n");
  // A first line that meets no CR is refused when an LF stood anywhere in
  // it, also in a block that the next has replaced; a CR after many blocks
  // makes it a line.
  scripts.emplace_back("LF-only lines over blocks", "a\n" + std::string(3 * kBlock, 'y'));
  scripts.emplace_back("LF in the last block", std::string(2 * kBlock + 9, 'x') + "\nlast");
  scripts.emplace_back("LF-only lines up to a Ctrl-Z", std::string(kBlock - 1, 'z') + "\n\x1A\r\n");
  scripts.emplace_back("no line end at all over blocks", std::string(2 * kBlock + 3, 'n'));
  scripts.emplace_back("CR after blocks of LF lines", "a\n" + std::string(kBlock, 'b') + "\r\nc");
  for (const auto& [name, script] : scripts) {
    SCOPED_TRACE(name);
    for (const Reading& reading : ReadingsOf(script)) {
      ExpectSameLines(script, reading);
      for (const bool inRuns : {false, true}) {
        // No echo, and the echo of a console whose lines end in LF, or in CR LF.
        for (const std::string_view echoLineEnd : {"", "\n", "\r\n"})
          ExpectSameLinesPassingOver(script, reading, echoLineEnd, inRuns);
      }
    }
  }
}

TEST(LineReader, AgreesWithTheByteAtATimeReferenceOnByteSoup) {
  std::mt19937 random(20261224);
  for (const std::size_t size : {10, 100, 1000, 70000, 200000}) {
    for (int round = 0; round < 3; ++round) {
      const std::string script = Soup(random, size);
      SCOPED_TRACE("size " + std::to_string(size) + ", round " + std::to_string(round));
      for (const Reading& reading : ReadingsOf(script)) {
        ExpectSameLines(script, reading);
        for (const bool inRuns : {false, true}) {
          // No echo, and the echo of a console whose lines end in LF, or in CR LF.
          for (const std::string_view echoLineEnd : {"", "\n", "\r\n"})
            ExpectSameLinesPassingOver(script, reading, echoLineEnd, inRuns);
        }
      }
    }
  }
}

}  // namespace
}  // namespace veldor
