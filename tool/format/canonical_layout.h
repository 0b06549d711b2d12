// The canonical layout of a script, as `veldor-tool fmt` and the editor
// server's formatting give it.
//
// The layout:
// - one statement per line; the statements of an IF block two blanks further
//   in than its IF, ELSE and ENDIF; label definitions indented like the
//   statements around them;
// - keywords, condition names and variable names (MEM[...] included) in
//   upper case; labels, numbers, texts and keys as written (a key whose
//   closing quote stands on a later line gets it right after its character);
// - no blanks inside parentheses or before a comma, one after a comma; one
//   blank after a keyword that is followed by a word or a text
//   (GOTO DONE, PRINT "x"), none before '(' (SETVAR(A, 5), IF GEARUP());
//   "A := B + C" with one blank around ":=" and each operator; the words of
//   a MEM reference spread over words stay words, one blank apart;
// - a remark after a statement stays on that statement's last line, one blank
//   after it; a remark line stays a line, indented like the statements
//   around it; trailing blanks go;
// - a run of blank lines (empty, or blanks only) becomes one empty line; none
//   at the start or end;
// - every line ends with CR LF (a lone CR becomes CR LF; a lone LF is an
//   ordinary character and stays where it is);
// - an assignment keeps its line ends (its continuation lines four blanks
//   further in than its first), since a line end ends it after an operand.
//   A statement that does not fit on one line is wrapped, its continuation
//   lines four blanks further in; a key stays on the line of its '(' or ','.
//
// What the compiler reads decides the rest. No line passes 255 characters:
// a line that would first loses its indentation, then the blanks the layout
// adds; a 253-character text thus stands on a line of its own from the first
// column. Where any change could make ignored text compile or move what is
// cut, the lines stay byte for byte as they are (their line ends aside): a
// line of one character other than a blank, a line with a character left
// over after its last statement, a line longer than 255 characters, the
// statements that share a line with either, a statement that blanks before
// it pull onto a line of one character, and everything from a Ctrl-Z on.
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
