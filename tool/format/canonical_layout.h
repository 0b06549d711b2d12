// The canonical layout of a script, as `veldor-tool fmt` and the editor
// server's formatting give it.
//
// The layout, rule by rule (columns counted from 1):
//
//   label              in the first column; alone on its line if written
//                      so; labels that share a line stay on it, one blank
//                      apart; the empty label ':' alone stands at the
//                      statement column (alone in the first column it would
//                      be a line of one character, which the compiler skips)
//   statement          at column 9, two further in for each open IF block
//                      (ELSE and ENDIF at their IF's); after a label, at that
//                      column, or one blank after a label that reaches it
//   statements         one per line, except an IF block written on one line
//                      from its IF to its ENDIF, labels in it included,
//                      which stays on one line while it fits in 255
//                      characters
//   continuation line  four blanks further in than its statement: an
//                      assignment keeps its line ends (a line end ends it
//                      after an operand); any other statement is wrapped only
//                      where it does not fit on one line, a key on the line
//                      of its '(' or ','
//   trailing remark    at column 39, or one blank after its statement; on
//                      consecutive lines all at the column of the rightmost
//   remark line        in the first column when written there, else at the
//                      column of the statements around it
//   blank lines        a run of them (empty, or blanks only) as one; none at
//                      the start or end
//   within a line      from the tokens alone: keywords, conditions and
//                      variable names (MEM[...] included) in upper case;
//                      labels, numbers, texts and keys as written (a key's
//                      closing quote on a later line joins it); one blank
//                      between words, after a comma and around ":=" and each
//                      operator, none inside parentheses or before a comma;
//                      the words of a MEM reference one blank apart
//   line ends          CR LF (a lone CR becomes CR LF; a lone LF is an
//                      ordinary character and stays where it is)
//   255 characters     a line that would pass them gives way: first the
//                      remark padding (down to one blank), then the label
//                      column (down to one blank), then the indentation;
//                      where it still cannot be wrapped, the blanks that are
//                      not needed
//
// Of the author's line breaks only these are kept: blank lines, a label
// alone on its line, a remark line in the first column, an IF block on one
// line, and the line ends of an assignment.
//
// What the compiler reads decides the rest. A 253-character text stands on
// a line of its own from the first column. Where any change could make
// ignored text compile or move what is cut, the lines stay byte for byte as
// they are (their line ends aside): a line of one character other than a
// blank, a line with a character left over after its last statement, a line
// longer than 255 characters, the statements that share a line with either,
// a statement that blanks before it pull onto a line of one character, and
// everything from a Ctrl-Z on.
//
// The contract: the layout compiles to exactly the bytes, and the label
// count, of the script as written, and laying it out again changes nothing.
// `Format` checks the first part itself before it gives a layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/source_span.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

// Why a script has no layout.
struct FormatRefusal {
  bool compiles = false;  // false: the script does not compile, and this is its diagnostic
  SourceRange place;      // the diagnostic's place, or the statement the layout could not keep
  std::string message;
};

struct FormatResult {
  std::string text;  // the script in its canonical layout; empty when refused
  std::optional<FormatRefusal> refusal;
};

FormatResult Format(std::string_view script);

// The same for a script compiled already (`written` is `Compile(script)`).
FormatResult Format(std::string_view script, const Compilation& written);

}  // namespace veldor::tool
