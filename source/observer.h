// What a compilation tells the tools that watch it (of what they ask for):
// each token a statement consumes, each stretch of the script it passes
// over, each compiled statement with its record, each later fix-up of a
// field, and the place of the diagnostic that ends the run. The
// listing, the checker and the editor server are observers; none of them
// parses the script a second time.
//
// The observer is optional and passed in by the caller; `veldor` itself
// passes none. Every place is an editor's place (see `Place`).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "common/errors.h"
#include "common/source_span.h"
#include "tables/statement_table.h"

namespace veldor::source {

// What a consumed token was, and so what its `value` holds.
enum class TokenKind : std::uint8_t {
  kKeyword,          // a statement keyword, ELSE or ENDIF: the Opcode written (ENDIF: none)
  kLabelDefinition,  // "name:": the offset it defines
  kLabelReference,   // a label statement's name: the JumpTarget written (a placeholder
                     // while the label is undefined; the fix-up follows later)
  kCondition,        // the condition after IF: its ConditionIndex
  kVariable,         // a VariableTable name: its address
  kMemoryReference,  // MEM[n], from MEM to its ']' over any number of words: its address
  kNumber,           // a real written as FixedPoint: fraction word | integer word << 16
  kFrequency,        // a radio frequency: its FrequencyWord
  kInteger,          // an integer written as a word: the word
  kDigitCode,        // a transponder or ADF code: its four bytes, the first in bits 0-7
  kText,             // the characters between the quotes: their count
  kKey,              // a quoted key character (its ScanCode) or an integer (as written)
  kOperator,         // an assignment's operator: its OperatorNumber
  kPunctuation,      // '(', ')', ',', ':', '=', ']' or a double quote: the character
};

// A set of token kinds.
class TokenKinds {
 public:
  constexpr TokenKinds(std::initializer_list<TokenKind> kinds) {
    for (const TokenKind kind : kinds) bits_ |= Bit(kind);
  }
  static constexpr TokenKinds All() {
    TokenKinds all{};
    all.bits_ = Bit(TokenKind::kPunctuation) * 2 - 1;  // punctuation is the last kind
    return all;
  }

  constexpr bool Contains(TokenKind kind) const { return (bits_ & Bit(kind)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TokenKinds operator|(TokenKinds other) const {
    TokenKinds both{};
    both.bits_ = bits_ | other.bits_;
    return both;
  }

 private:
  static constexpr std::uint32_t Bit(TokenKind kind) {
    return std::uint32_t{1} << static_cast<unsigned>(kind);
  }
  std::uint32_t bits_ = 0;
};

struct Token {
  TokenKind kind;
  SourceRange range;
  std::uint32_t value = 0;
  double number = 0;      // kNumber, kFrequency: the number as read; kMemoryReference:
                          // n of MEM[n] as written, before its low 16 bits are taken
  std::string_view text;  // kText: the text; kLabel*: the upper-cased name
};

// A stretch of the script that compiles to nothing.
enum class StretchKind : std::uint8_t {
  kRemark,      // from a ';' where a word could begin to the end of the line
  kLeftOver,    // the last character of a line, which the line loop never reads
  kBeyondLine,  // what a line holds past its 255th character
  kAfterEnd,    // everything from a Ctrl-Z to the end of the file
};

struct Stretch {
  StretchKind kind;
  SourceRange range;
};

// A compiled statement: from its first word to the last item it consumed,
// and the record it appended (ENDIF and label definitions append none).
// A tool may keep one for every statement: the members leave no padding.
struct CompiledStatement {
  std::optional<tables::Opcode> opcode;  // none for ENDIF and label definitions
  std::uint16_t recordOffset = 0;
  std::uint16_t recordLength = 0;
  SourceRange range;
};

// What completes a field that was written as a placeholder.
enum class FixUpCause : std::uint8_t {
  kLabelDefinition,  // a jump to a label not yet defined
  kElse,             // the IF's JumpTarget
  kEndif,            // the IF's or the ELSE's JumpTarget
  kAssignmentEnd,    // the assignment's own NextLink
};

// A field patched after its record was written. It is reported while the
// statement that completes it compiles, before that statement's `Statement`.
struct FixUp {
  std::uint16_t fieldOffset;
  std::uint16_t value;
  FixUpCause cause;
  SourceRange completedBy;  // the statement word that completes it
};

// The diagnostic that ended the run and where its cause lies.
struct DiagnosticPlace {
  const Diagnostic& diagnostic;
  SourceRange range;
  // Other places that share the cause: the other IF blocks still open, the
  // other jumps still waiting for a label.
  std::span<const SourceRange> related;
};

// What an observer is told of; by default everything. The diagnostic's
// place is always told.
struct Told {
  TokenKinds tokens = TokenKinds::All();
  bool stretches = true;
  bool statements = true;
  bool fixUps = true;
  // Without places, every place told is its byte offset alone (line and
  // column 0), which spares the compiler finding the script's lines; an
  // observer that needs the places of a few then finds them itself.
  bool places = true;
};

class Observer {
 public:
  // An observer told of less spares the compiler the places of the rest.
  explicit Observer(Told told = {}) : told_(told) {}
  virtual ~Observer() = default;
  const Told& told() const { return told_; }

  virtual void OnToken(const Token&) {}
  virtual void OnStretch(const Stretch&) {}
  virtual void OnStatement(const CompiledStatement&) {}
  virtual void OnFixUp(const FixUp&) {}
  virtual void OnDiagnostic(const DiagnosticPlace&) {}

 private:
  Told told_;
};

}  // namespace veldor::source
