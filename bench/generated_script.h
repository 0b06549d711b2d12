// Scripts made up on the fly, line by line, as the reader asks for bytes: a
// script of any size passes through the compiler without ever being held in
// memory, so what a run costs is the compiler's own memory alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "source/script_input.h"

namespace veldor::bench {

enum class Shape : std::uint8_t {
  // A lesson of every statement kind, its blocks spread evenly over the
  // script with remarks and blank lines between them.
  kLesson,
  // Lines of 1 MiB each: only their first 255 characters count.
  kLongLines,
  // One SETVAR whose operands stand after a run of empty lines.
  kSpanning,
};

// Statements per block of the lesson: a label, a forward GOSUB, IF/ELSE/ENDIF,
// an assignment, numbers, a key test jumping back, a radio test and the
// subroutine. A block defines two labels, and its records are as long
// wherever it stands in the script.
inline constexpr std::uint64_t kBlockStatements = 12;

// Line `line` (0 to kBlockStatements - 1) of block number `block`.
std::string BlockLine(std::uint64_t line, std::uint64_t block);

// Lines that compile to nothing, in a fixed cycle: remarks, blank and empty lines.
std::string_view FillerLine(std::uint64_t index);

// Parses "lesson", "long-lines" or "spanning".
bool ParseShape(std::string_view name, Shape& shape);
std::string_view ShapeName(Shape shape);

class GeneratedScript final : public source::ScriptInput {
 public:
  // `count` is the number of lines (kLesson, kSpanning) or of long lines.
  GeneratedScript(Shape shape, std::uint64_t count);

  std::size_t Read(char* buffer, std::size_t size) override;
  bool Failed() const override { return false; }

  // Bytes handed out so far.
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  // A line is its head, then `fill` repeated `fillCount` times, then CR LF.
  struct Line {
    std::string head;
    char fill = ' ';
    std::uint64_t fillCount = 0;
  };

  // The next line into `line_`; false when the script has ended.
  bool NextLine();
  void LessonLine(std::uint64_t index);

  Shape shape_;
  std::uint64_t count_;
  std::uint64_t lines_;  // lines in the whole script
  std::uint64_t next_ = 0;
  // Lesson layout: `blocks_` blocks of `blockLines_` lines each, then filler.
  std::uint64_t blocks_ = 0;
  std::uint64_t blockLines_ = 0;

  Line line_;
  std::uint64_t linePosition_ = 0;  // bytes of `line_` handed out
  bool lineReady_ = false;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace veldor::bench
