// What the editor server offers, in the language's own terms: each document
// compiled once per version by the compiler itself, and the answers read off
// what its observer saw. Places here are byte offsets into the document and
// the compiler's ranges; the protocol layer converts them to the client's
// positions. Nothing here knows of JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/source_span.h"
#include "tables/condition_reference.h"
#include "tool/format/canonical_layout.h"
#include "tool/script/check.h"
#include "tool/script/compilation.h"
#include "tool/script/findings.h"

namespace veldor::tool::lsp {

// A label as the script uses it: its name upper-cased, and the places of the
// name (without a definition's colon) where it is defined and named.
struct Label {
  std::string name;
  std::vector<SourceRange> definitions;
  std::vector<SourceRange> references;
};

// An IF block: the IF statement, its ELSE and ENDIF where the compiler got
// to them, and the block it stands in.
struct Block {
  SourceRange opening;
  std::optional<SourceRange> elseKeyword;
  std::optional<SourceRange> closing;
  std::optional<std::size_t> parent;
};

// One version of a document, compiled. A document that holds no CR before
// its first Ctrl-Z but an LF is analysed as if each LF were CR LF (one with
// no line end at all reads the same either way): an editor may show
// a CR LF file with LF line ends and send it so (Emacs does), while a file
// saved with LF line ends is refused by the compiler, which the saved
// file's own warning tells (`LfOnlyFileWarning`).
struct Analysis {
  std::string text;         // as analysed: the document, its LFs made CR LF where they were alone
  bool lfLineEnds = false;  // the document holds LFs and no CR before its first Ctrl-Z
  Compilation compilation;
  std::vector<Label> labels;  // in the order first met
  std::vector<Block> blocks;  // in the order their IFs stand
  // The compiler read the whole script: it compiled, or stopped only at the
  // end (a label never defined, an IF never closed).
  bool complete = false;
};

Analysis Analyse(std::string text);

// The document's text as the client has it.
std::string ShownText(const Analysis& analysis);

// The token under a byte offset, or the one that ends right there.
const SeenToken* TokenAt(const Analysis& analysis, std::uint64_t offset);

// The text a range covers.
std::string_view TextOf(const Analysis& analysis, const SourceRange& range);

// The label whose name stands at the offset, or null.
const Label* LabelAt(const Analysis& analysis, std::uint64_t offset);

// What a condition tests and what its arguments mean, as hover and
// completion both say it: "true when the altitude lies in a range. from, to: ...".
std::string ConditionExplanation(const tables::ConditionReference& row);

// --- Diagnostics ------------------------------------------------------

// What `check` finds in the document, each warning as `settings` make it,
// and a note where the editor's view of the text may not be the bytes that
// `veldor` reads.
std::vector<Finding> DiagnosticsOf(const Analysis& analysis, const WarningSettings& settings = {});

// The warning, on the first line, for a document whose saved file veldor
// refuses for its LF-only line ends, as `settings` make it (none when they
// turn it off).
std::optional<Finding> LfOnlyFileWarning(const Analysis& analysis,
                                         const WarningSettings& settings = {});

// --- Hover ------------------------------------------------------------

struct HoverText {
  SourceRange range;
  std::string text;  // in markdown or plain, as HoverAt was asked
};

// markdown: names and code marked as markdown; otherwise plain text.
std::optional<HoverText> HoverAt(const Analysis& analysis, std::uint64_t offset, bool markdown);

// --- Navigation -------------------------------------------------------

std::optional<SourceRange> DefinitionAt(const Analysis& analysis, std::uint64_t offset);

std::vector<SourceRange> ReferencesAt(const Analysis& analysis, std::uint64_t offset,
                                      bool withDefinition);

struct Edit {
  SourceSpan span;
  std::string text;
};

// The name to rename at the offset: its range and its text as written.
struct RenameTarget {
  SourceRange range;
  std::string written;
};

std::optional<RenameTarget> RenameTargetAt(const Analysis& analysis, std::uint64_t offset);

// The edits of a rename, or why it is refused.
struct RenameOutcome {
  std::vector<Edit> edits;
  std::string refusal;  // empty when the rename may be made
};

RenameOutcome Rename(const Analysis& analysis, std::uint64_t offset, std::string_view newName);

// --- Outline ----------------------------------------------------------

struct Symbol {
  enum class Kind : std::uint8_t { kLabel, kBlock };
  Kind kind;
  std::string name;
  SourceRange range;      // all it spans
  SourceRange selection;  // the part that names it
  std::vector<Symbol> children;
};

std::vector<Symbol> SymbolsOf(const Analysis& analysis);

// Lines to fold, as the compiler's places number them (from 1).
struct Fold {
  std::uint64_t firstLine;
  std::uint64_t lastLine;
};

std::vector<Fold> FoldsOf(const Analysis& analysis);

// --- Completion -------------------------------------------------------

struct Suggestion {
  enum class Kind : std::uint8_t { kKeyword, kCondition, kVariable, kLabel };
  Kind kind;
  std::string label;
  std::string detail;
  std::string documentation;
  std::string snippet;  // with ${n:placeholder}s; empty when the label is the text
};

// What may be written at a place: the lists that are the same in every
// document (keywords, conditions, variables), built once and in the order
// offered, then the document's own labels.
struct Suggestions {
  std::vector<std::span<const Suggestion>> fixed;
  std::vector<Suggestion> labels;
};

Suggestions SuggestionsAt(const Analysis& analysis, std::uint64_t offset);

// --- Formatting -------------------------------------------------------

// The edit that replaces the whole document with `formatted`, or none when
// nothing changes.
std::optional<Edit> WholeDocumentEdit(const Analysis& analysis, std::string formatted);

// The document in the canonical layout of `veldor-tool fmt`: the edit (none
// when it is laid out already), or why it has none. A document shown with
// LF line ends keeps them: its lines end with LF in the layout too, as its
// editor would otherwise show each CR.
struct Layout {
  std::optional<Edit> edit;
  std::optional<FormatRefusal> refusal;
};

Layout LayoutOf(const Analysis& analysis);

}  // namespace veldor::tool::lsp
