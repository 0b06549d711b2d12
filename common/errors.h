// The ErrorCodes, their messages, and the one way any layer ends a run.
//
// There is no recovery. Whatever finds an error calls `RaiseError`, which
// never returns: it unwinds to the top of the run, where the driver's
// `ReportError` delivers the report and chooses the exit status. Nothing
// below the driver prints or exits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/source_span.h"

namespace veldor {

// A diagnostic's code. Negative values are minus the code of a character that
// was expected (see `ExpectedCharacter`). The statuses 2 (the script has
// ended) and 6 (nothing left on the line) are return values of the scanner
// here and never reach a report.
enum class ErrorCode : std::int16_t {
  kReadFailed = 1,
  kIfWithoutEndif = 3,
  kUnknownStatement = 4,
  kUnexpectedEnd = 5,
  kUnknownVariable = 7,
  kBadConstant = 8,
  kUnknownOperator = 9,
  kUnknownCondition = 10,
  kUnusableKey = 11,
  kEndifWithoutIf = 12,
  kDuplicateLabel = 13,
  kLabelNotFound = 14,
  kElseWithoutIf = 15,
  kTooManyElses = 16,
  kSyntaxError = 17,
  // Limits of the data model, which the numbered codes above leave open.
  kAdventureFileTooLarge = 18,
  kWriteFailed = 19,
  kTooManyLabels = 20,
  kTooManyForwardRefs = 21,
  kTooManyNestedIfs = 22,
  // An output that names an input, refused before it is opened.
  kAdventureOverwritesScript = 23,
  kAdventureOverwritesResult = 24,
  // A script whose first line ran to its end without a CR but held an LF:
  // its lines end with LF alone, and read as one line it would compile to
  // nothing, or fail on a line that its author never wrote.
  kLineEndsLfOnly = 25,
  // The AdventureFile could not be created; reported at the first read.
  kCannotCreateOutput = 26,
};

// The ErrorCode of an expected character that was not found.
constexpr ErrorCode ExpectedCharacter(char ch) {
  return static_cast<ErrorCode>(-static_cast<std::int16_t>(static_cast<unsigned char>(ch)));
}

// True for the codes of a table or of the AdventureFile that has no room left:
// the fault is the statement that needed the room.
constexpr bool IsOutOfRoom(ErrorCode code) {
  return code == ErrorCode::kAdventureFileTooLarge || code == ErrorCode::kTooManyLabels ||
         code == ErrorCode::kTooManyForwardRefs || code == ErrorCode::kTooManyNestedIfs;
}

// True for the codes whose report points at no line of the script: they end
// the run before its first line is read, so the ResultRecord gives LineStart 0
// and LineEnd 0.
constexpr bool PointsAtNoLine(ErrorCode code) {
  return code == ErrorCode::kAdventureOverwritesScript ||
         code == ErrorCode::kAdventureOverwritesResult || code == ErrorCode::kLineEndsLfOnly;
}

// A diagnostic as it leaves the run: its code and its complete message.
struct Diagnostic {
  ErrorCode code;
  std::string message;
};

// The message of a code; `text` is used only for kLabelNotFound.
std::string MessageFor(ErrorCode code, std::string_view text = {});

// Ends the run with this diagnostic. `text` is used only for kLabelNotFound.
[[noreturn]] void RaiseError(ErrorCode code, std::string_view text = {});

// The same, naming where in the script the fault lies, for a fault that is not
// the item the scanner looked at last.
[[noreturn]] void RaiseErrorAt(ErrorCode code, SourceSpan fault, std::string_view text = {});

namespace detail {
// What `RaiseError` throws; caught only at the top of the run.
struct RunAborted {
  Diagnostic diagnostic;
  std::optional<SourceSpan> fault;
};
}  // namespace detail

// Where the current line lies in the script, as a ResultRecord gives it: the
// offsets that SourceByteCount gives, which count every line end as two bytes.
struct LineSpan {
  std::uint16_t start = 0;
  std::uint16_t end = 0;
};

}  // namespace veldor
