/*
 * Produces a script's bytes on request, holding no more than the description of one line. NextLine
 * turns a line's index into a head and a count of fill bytes according to the shape, and Read
 * copies that out in parts, fetching the next line once the current one is spent. The constructor
 * settles the number of lines and the lesson's layout beforehand, so a line depends on nothing but
 * its index and those settings.
 */
#include "generated_script.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace veldor::bench {

namespace {

constexpr std::uint64_t kLongLineLength = std::uint64_t{1} << 20;

// 400 blocks compile to about 60 KB, within the AdventureFile's 65535 bytes,
// and define 800 labels, within the 4000 the table holds.
constexpr std::uint64_t kMaxBlocks = 400;

// Lines that compile to nothing: remarks, blank and empty lines.
constexpr std::array<std::string_view, 6> kFillerLines = {
    "; Turn onto the downwind leg and hold 1000 feet; keep the airspeed at 90 knots.",
    "",
    "\t\t; trim for level flight",
    "        ",
    ";",
    "; ------------------------------------------------------------------------------"
    "-------------------------------------------------------------------------------",
};

}  // namespace

std::string BlockLine(std::uint64_t line, std::uint64_t block) {
  const std::string n = std::to_string(block);
  switch (line) {
    case 0: return "START" + n + ":";
    case 1: return "  GOSUB SUB" + n;
    case 2: return "  IF ALTITUDE(1000, 2000)";
    case 3: return "    PRINT \"Climb to 2000 feet, leg " + n + "\"";
    case 4: return "  ELSE";
    case 5: return "    SETVAR(A, 5) ADDVAR(b, -1)";
    case 6: return "  ENDIF";
    case 7: return "  X := X + Y * MEM[4600]";
    case 8: return "  WAIT(2.5) SETPOSITION(1.5, -2.25, 3)";
    case 9: return "  IF KEY(\"a\") GOTO START" + n + " ENDIF";
    case 10: return "  IF COM(121.75) PRINTVAR(A, \"com\") ENDIF";
    default: return "SUB" + n + ": RETURN";
  }
}

std::string_view FillerLine(std::uint64_t index) {
  return kFillerLines[index % kFillerLines.size()];
}

bool ParseShape(std::string_view name, Shape& shape) {
  // Comparing with ShapeName keeps the names in one place, but a new shape has to join this list
  // too. When nothing matches, `shape` keeps its value.
  for (const Shape candidate : {Shape::kLesson, Shape::kLongLines, Shape::kSpanning}) {
    if (ShapeName(candidate) == name) {
      shape = candidate;
      return true;
    }
  }
  return false;
}

std::string_view ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kLesson: return "lesson";
    case Shape::kLongLines: return "long-lines";
    case Shape::kSpanning: return "spanning";
  }
  return "";
}

GeneratedScript::GeneratedScript(Shape shape, std::uint64_t count)
    : shape_(shape), count_(count), lines_(count) {
  switch (shape_) {
    case Shape::kLesson:
      // Dividing by the 12 statements keeps blockLines_ at 12 or more, so a block fits its
      // stretch: 100 lines give 8 blocks of 12 lines and 4 lines of filler, 100000 lines give 400
      // blocks of 250. Below 12 lines there is no block.
      blocks_ = std::min(kMaxBlocks, count / kBlockStatements);
      blockLines_ = blocks_ == 0 ? 0 : count / blocks_;
      break;
    case Shape::kLongLines: lines_ = count + 1; break;  // and a final EOF
    // The statement's opening and its closing need a line each.
    case Shape::kSpanning: lines_ = std::max<std::uint64_t>(count, 2); break;
  }
}

void GeneratedScript::LessonLine(std::uint64_t index) {
  // With no blocks the first test is false already, so the remainder by a blockLines_ of 0 is not
  // taken.
  if (index < blocks_ * blockLines_ && index % blockLines_ < kBlockStatements)
    line_.head = BlockLine(index % blockLines_, index / blockLines_);
  else
    line_.head = FillerLine(index);
}

bool GeneratedScript::NextLine() {
  if (next_ == lines_) return false;
  const std::uint64_t index = next_++;
  line_.fillCount = 0;
  switch (shape_) {
    case Shape::kLesson: LessonLine(index); break;
    case Shape::kLongLines:
      if (index == count_) {
        line_.head = "EOF";
      } else {
        line_.head = "PRINT \"long line " + std::to_string(index) + "\" ; ";
        line_.fill = 'x';
        line_.fillCount = kLongLineLength - line_.head.size();
      }
      break;
    case Shape::kSpanning:
      line_.head = index == 0 ? "SETVAR(" : index + 1 == lines_ ? "A, 5)" : "";
      break;
  }
  return true;
}

std::size_t GeneratedScript::Read(char* buffer, std::size_t size) {
  static constexpr char kLineEnd[] = "\r\n";
  std::size_t filled = 0;
  // Each pass copies from one part of the line, and linePosition_ carries the place over to the
  // next call: with 4 bytes of room, "EOF" and its CR go out, and the next call starts at the LF.
  // A result below `size` means that the script has ended.
  while (filled < size) {
    if (!lineReady_) {
      if (!NextLine()) break;
      lineReady_ = true;
      linePosition_ = 0;
    }
    const std::uint64_t headEnd = line_.head.size();
    const std::uint64_t fillEnd = headEnd + line_.fillCount;
    const std::uint64_t lineEnd = fillEnd + 2;
    const std::uint64_t room = size - filled;
    std::uint64_t count = 0;
    if (linePosition_ < headEnd) {
      count = std::min(room, headEnd - linePosition_);
      std::memcpy(buffer + filled, line_.head.data() + linePosition_, count);
    } else if (linePosition_ < fillEnd) {
      count = std::min(room, fillEnd - linePosition_);
      std::memset(buffer + filled, line_.fill, count);
    } else {
      count = std::min(room, lineEnd - linePosition_);
      std::memcpy(buffer + filled, kLineEnd + (linePosition_ - fillEnd), count);
    }
    filled += count;
    linePosition_ += count;
    if (linePosition_ == lineEnd) lineReady_ = false;
  }
  bytesRead_ += filled;
  return filled;
}

}  // namespace veldor::bench
