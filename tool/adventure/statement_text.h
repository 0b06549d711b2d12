// A decoded record written back as the statement it compiles from, in pieces
// that a layout may spread over several lines where the compiler reads on.
#pragma once

#include <string>
#include <string_view>

#include "tool/adventure/operand_text.h"
#include "tool/adventure/reader.h"

namespace veldor::tool {

// One piece of a statement. Its text lasts until the next piece is made.
struct Piece {
  std::string_view text;
  bool spaced = false;  // a blank stands before it when it shares a line
  bool wraps = true;    // it may begin a line of its own
};

// Takes a statement's pieces in order.
class PieceSink {
 public:
  virtual void Take(const Piece& piece) = 0;

 protected:
  ~PieceSink() = default;
};

// How a text's bytes are shown: as they are, for a script; escaped, for a
// terminal.
enum class TextForm { kRaw, kEscaped };

// Gives `sink` the pieces of the record's statement, its numbers' texts from
// `numbers`. A jump names its label by `LabelName`; an IF and an ELSE show no
// JumpTarget, since their blocks say where they go.
void StatementPieces(const DecodedRecord& record, TextForm form, FixedPointTexts& numbers,
                     PieceSink& sink);

// The record's statement on one line.
std::string OneLine(const DecodedRecord& record, TextForm form);

}  // namespace veldor::tool
