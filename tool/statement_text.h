// A decoded record written back as the statement it compiles from, in pieces
// that a layout may spread over several lines where the compiler reads on.
#pragma once

#include <string>
#include <vector>

#include "tool/adventure_reader.h"

namespace veldor::tool {

struct Piece {
  std::string text;
  bool spaced = false;  // a blank stands before it when it shares a line
  bool wraps = true;    // it may begin a line of its own
};

// How a text's bytes are shown: as they are, for a script; escaped, for a
// terminal.
enum class TextForm { kRaw, kEscaped };

// The pieces of the record's statement. A jump names its label by
// `LabelName`; an IF and an ELSE show no JumpTarget, since their blocks say
// where they go.
std::vector<Piece> StatementPieces(const DecodedRecord& record, TextForm form);

// The pieces on one line.
std::string OneLine(const std::vector<Piece>& pieces);

}  // namespace veldor::tool
