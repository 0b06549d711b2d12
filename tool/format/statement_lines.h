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
  bool sameLine = false;                // the second must begin on the line of the first
  bool blankNeeded = false;             // side by side they need a blank, or they would be one word
  bool blankCanonical = true;           // the canonical layout puts one blank between them
  std::optional<std::size_t> lineEnds;  // exactly this many line ends between them
};

struct Pieces {
  std::vector<std::string> texts;
  std::vector<Joint> joints;  // joints[i] stands between texts[i] and texts[i + 1]
};

// Where a statement's lines begin: the label definitions that stand before
// it from the first column, if any; the column of its first piece (counted
// from 0), at least one blank after the labels; and how much further in its
// continuation lines start.
struct Lead {
  std::string labels;
  std::size_t column = 0;
  std::size_t continuationIndent = kContinuationIndent;
};

// The statement's lines, without their line ends. Where the joints
// leave the line ends free, the pieces share one line if they can, else they
// are wrapped. A line that would pass 255 characters loses blanks until it
// fits: first those of the label column (down to one), then those of the
// indentation, and only on a line it cannot wrap the blanks that are not
// needed. None when a piece cannot stand on a line of 255 characters even so.
std::optional<std::vector<std::string>> LayOut(const Pieces& pieces, const Lead& lead);

// The pieces on the one line `lead` begins, giving way as LayOut does; none
// when they do not fit on it with the canonical blanks between them.
std::optional<std::string> LayOutOnOneLine(const Pieces& pieces, const Lead& lead);

}  // namespace veldor::tool::format
