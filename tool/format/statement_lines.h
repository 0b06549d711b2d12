// How `fmt` lays one statement into lines: the statement arrives as pieces
// (its words, punctuation, texts and keys, and a remark after it), with what
// may stand between each two of them; the layout chooses blanks and line
// ends that keep every piece where the compiler will look for it, and no line
// longer than the compiler reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace veldor::tool::format {

// The blanks a continuation line of a statement adds to the statement's own
// indentation.
inline constexpr std::size_t kContinuationIndent = 4;

// What may stand between two pieces.
struct Joint {
  bool sameLine = false;        // the second must begin on the line of the first
  bool blankNeeded = false;     // side by side they need a blank, or they would be one word
  bool blankCanonical = true;   // the canonical layout puts one blank between them
  std::optional<std::size_t> lineEnds;  // exactly this many line ends between them
};

struct Pieces {
  std::vector<std::string> texts;
  std::vector<Joint> joints;  // joints[i] stands between texts[i] and texts[i + 1]
};

// The statement's lines, without their line ends. The first line starts
// `indent` blanks in, the continuation lines kContinuationIndent further.
// Where the joints leave the line ends free, the pieces share one line if
// they can, else they are wrapped; a line that would pass 255 characters
// first loses its indentation, then the blanks that are not needed. None
// when a piece cannot stand on a line of 255 characters even so.
std::optional<std::vector<std::string>> LayOut(const Pieces& pieces, std::size_t indent);

}  // namespace veldor::tool::format
