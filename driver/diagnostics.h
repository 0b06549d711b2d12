// Diagnostics: the ErrorCodes, their messages, the one path by which a
// diagnostic ends a run, and the ResultRecord that integrated mode leaves in
// RES.TMP.
//
// There is no recovery. Whatever finds an error calls `ReportError`, which
// never returns: it unwinds to the top of the run (`driver::Run`), where the
// report is delivered and the exit status chosen. Nothing below the driver
// prints or exits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
};

// The ErrorCode of an expected character that was not found.
constexpr ErrorCode ExpectedCharacter(char ch) {
  return static_cast<ErrorCode>(-static_cast<std::int16_t>(static_cast<unsigned char>(ch)));
}

// A diagnostic as it leaves the run: its code and its complete message.
struct Diagnostic {
  ErrorCode code;
  std::string message;
};

// The message of a code; `text` is used only for kLabelNotFound.
std::string MessageFor(ErrorCode code, std::string_view text = {});

// Ends the run with this diagnostic. `text` is used only for kLabelNotFound.
[[noreturn]] void ReportError(ErrorCode code, std::string_view text = {});

namespace detail {
// What `ReportError` throws; caught only at the top of the run.
struct RunAborted {
  Diagnostic diagnostic;
};
}  // namespace detail

// Where the current line lies in the script, as a ResultRecord gives it.
struct LineSpan {
  std::uint16_t start = 0;
  std::uint16_t end = 0;
};

inline constexpr std::size_t kErrorRecordSize = 104;
inline constexpr std::size_t kSuccessRecordSize = 105;
inline constexpr std::string_view kSuccessMessage = "Compilation Successful";

// The error form of the ResultRecord: the message (its full length, its first
// 99 characters) and the line's span.
std::array<std::uint8_t, kErrorRecordSize> ErrorResultRecord(std::string_view message,
                                                             LineSpan line);

// The success form of the ResultRecord.
std::array<std::uint8_t, kSuccessRecordSize> SuccessResultRecord();

}  // namespace veldor
