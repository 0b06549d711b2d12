/*
 * Turns an error code into its finished message and throws both as a RunAborted. The message is an
 * owned string built before the throw, so a view passed as text need not outlive the unwinding.
 */
#include "common/errors.h"

namespace veldor {

namespace {

// Bounds only the caller's label text, in bytes; a 300-byte text keeps its first 255.
constexpr std::size_t kMaxMessageLength = 255;

std::string_view FixedMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::kReadFailed: return "Error while reading input file";
    case ErrorCode::kIfWithoutEndif: return "If without endif";
    case ErrorCode::kUnknownStatement: return "Unknown statement";
    case ErrorCode::kUnexpectedEnd: return "Unexpected end of file";
    case ErrorCode::kUnknownVariable: return "Unknown variable";
    case ErrorCode::kBadConstant: return "Error in constant";
    case ErrorCode::kUnknownOperator: return "Unknown operator";
    case ErrorCode::kUnknownCondition: return "Unknown condition";
    case ErrorCode::kUnusableKey: return "This key cannot be used";
    case ErrorCode::kEndifWithoutIf: return "Endif without if";
    case ErrorCode::kDuplicateLabel: return "Duplicate label";
    // MessageFor answers this code from its caller's text and does not come here for it.
    case ErrorCode::kLabelNotFound: return "";
    case ErrorCode::kElseWithoutIf: return "Else without if";
    case ErrorCode::kTooManyElses: return "Too many else statements";
    case ErrorCode::kSyntaxError: return "Syntax error";
    case ErrorCode::kAdventureFileTooLarge: return "Adventure file too large";
    case ErrorCode::kWriteFailed: return "Error while writing output file";
    case ErrorCode::kTooManyLabels: return "Too many labels";
    case ErrorCode::kTooManyForwardRefs: return "Too many forward references";
    case ErrorCode::kTooManyNestedIfs: return "Too many nested ifs";
    case ErrorCode::kAdventureOverwritesScript: return "AdventureFile would overwrite the script";
    case ErrorCode::kAdventureOverwritesResult: return "AdventureFile would overwrite RES.TMP";
    case ErrorCode::kLineEndsLfOnly:
      return "Line ends are LF only: save the script with CR LF line ends";
    case ErrorCode::kCannotCreateOutput: return "Cannot create output file";
  }
  // Reached by values that have no case, such as 2 and 6. The documentation test skips codes whose
  // message is empty, so a gap must stay empty.
  return "";
}

}  // namespace

std::string MessageFor(ErrorCode code, std::string_view text) {
  const auto value = static_cast<std::int16_t>(code);
  // The sign alone picks the form, so a new fixed message needs a positive code.
  if (value < 0) {
    std::string message = "' expected";
    // Built back to front: for ':' the code is -58, and "' expected" becomes ":' expected", then
    // "':' expected".
    message.insert(message.begin(), static_cast<char>(-value));
    message.insert(message.begin(), '\'');
    return message;
  }
  if (code == ErrorCode::kLabelNotFound) return std::string(text.substr(0, kMaxMessageLength));
  return std::string(FixedMessage(code));
}

void RaiseError(ErrorCode code, std::string_view text) {
  throw detail::RunAborted{Diagnostic{code, MessageFor(code, text)}, std::nullopt};
}

// The fault is set even when the span is 0 to 0, which stays distinct from the nullopt of
// RaiseError.
void RaiseErrorAt(ErrorCode code, SourceSpan fault, std::string_view text) {
  throw detail::RunAborted{Diagnostic{code, MessageFor(code, text)}, fault};
}

}  // namespace veldor
