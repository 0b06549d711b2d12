// The traps of the script language: what compiles without a message but not
// as its author meant. Each is a warning at its place:
//
//   lone-lf          a lone LF among CR line ends, outside a text
//   byte-order-mark  a UTF-8 byte-order mark, read as three characters
//   long-line        a line beyond 255 characters: the rest is ignored
//   left-over        a line's last character, which a statement ending just
//                    before it leaves unread
//   stored-value     a value stored other than written (an integer, a
//                    number's integer part, a MEM address, a four-digit
//                    code, a frequency's digits)
//   unused-label     a label defined but never named
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/source_span.h"
#include "source/editor_lines.h"
#include "source/observer.h"

#include "tool/script/compilation.h"
#include "tool/script/findings.h"

namespace veldor::tool {

// The tokens the traps look at: the values that may be stored otherwise than
// written, the texts (where an LF is the text's own) and the labels.
inline constexpr source::TokenKinds kTrapTokens{
    source::TokenKind::kInteger,       source::TokenKind::kKey,
    source::TokenKind::kNumber,        source::TokenKind::kMemoryReference,
    source::TokenKind::kDigitCode,     source::TokenKind::kFrequency,
    source::TokenKind::kText,          source::TokenKind::kLabelDefinition,
    source::TokenKind::kLabelReference};

// The traps' names, in the order above.
std::span<const std::string_view> WarningNames();

// Finds the traps of one script from what the compiler saw: as an observer
// beside its compilation (see `Compile`), told of the tokens and stretches
// as they come, or of a compilation made already (`FindTraps`). It keeps
// only what a warning may still need: the texts' offsets and the labels.
class TrapFinder final : public source::Observer {
 public:
  explicit TrapFinder(std::string_view script);

  void OnToken(const source::Token& token) override;
  void OnStretch(const source::Stretch& stretch) override;

  // The warnings, in the order of their places, once `compilation` (made with
  // this finder beside it, or told to it) is complete; asked for once. Only
  // what the compiler read is looked at; labels only when it read to the end.
  std::vector<Finding> Finish(const Compilation& compilation);

 private:
  struct Label {
    std::string_view name;  // upper-cased, in `names_`
    SourceSpan span;
  };

  void Warn(std::vector<Finding>& findings, std::string_view trap, std::string_view message,
            SourceSpan span);
  SourceRange RangeOf(SourceSpan span);
  std::string_view Written(SourceSpan span) const;
  void CheckStoredValue(const source::Token& token);
  void StoredOtherwise(const source::Token& token, std::string_view what, std::string_view written,
                       const std::string& stored);
  void CheckInteger(const source::Token& token);
  void CheckNumber(const source::Token& token);
  void CheckAddress(const source::Token& token);
  void CheckCode(const source::Token& token);
  void CheckFrequency(const source::Token& token);
  void FindLineEnds(std::uint64_t readEnd);
  void FindUnusedLabels();

  std::string_view script_;
  std::optional<std::uint64_t> afterEnd_;       // where a Ctrl-Z ends what is read
  std::vector<SourceSpan> texts_;               // the texts between double quotes, in script order
  std::vector<Label> definitions_;              // in the order defined
  std::unordered_set<std::string_view> named_;  // the labels that jumps name
  TextStore names_;
  // The warnings, in the order found: those found at the end, and those
  // found as the compiler goes, by kind; `Finish` orders them by place.
  std::vector<Finding> findings_;
  std::vector<Finding> passedOver_;
  std::vector<Finding> storedValues_;
  std::optional<source::EditorLines> lines_;  // found once a warning needs a place
};

// The warnings for a compiled script, in the order of their places.
// `compilation` keeps at least the tokens of `kTrapTokens` and the stretches.
std::vector<Finding> FindTraps(std::string_view script, const Compilation& compilation);

}  // namespace veldor::tool
