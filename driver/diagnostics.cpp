#include "driver/diagnostics.h"

#include <algorithm>

namespace veldor {

namespace {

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
  }
  return "";
}

void PutWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::string MessageFor(ErrorCode code, std::string_view text) {
  const auto value = static_cast<std::int16_t>(code);
  if (value < 0) {
    std::string message = "' expected";
    message.insert(message.begin(), static_cast<char>(-value));
    message.insert(message.begin(), '\'');
    return message;
  }
  if (code == ErrorCode::kLabelNotFound) return std::string(text.substr(0, kMaxMessageLength));
  return std::string(FixedMessage(code));
}

void ReportError(ErrorCode code, std::string_view text) {
  throw detail::RunAborted{Diagnostic{code, MessageFor(code, text)}};
}

std::array<std::uint8_t, kErrorRecordSize> ErrorResultRecord(std::string_view message,
                                                             LineSpan line) {
  constexpr std::size_t kTextField = 99;
  std::array<std::uint8_t, kErrorRecordSize> record{};
  record[0] = static_cast<std::uint8_t>(std::min(message.size(), kMaxMessageLength));
  const std::size_t shown = std::min(message.size(), kTextField);
  std::copy_n(message.begin(), shown, record.begin() + 1);
  PutWord(&record[100], line.start);
  PutWord(&record[102], line.end);
  return record;
}

std::array<std::uint8_t, kSuccessRecordSize> SuccessResultRecord() {
  std::array<std::uint8_t, kSuccessRecordSize> record{};
  record[0] = static_cast<std::uint8_t>(kSuccessMessage.size());
  std::copy(kSuccessMessage.begin(), kSuccessMessage.end(), record.begin() + 1);
  // The two words at offsets 101 and 103 stay 0.
  return record;
}

}  // namespace veldor
