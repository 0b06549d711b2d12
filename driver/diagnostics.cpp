/*
 * Delivers a failure by mode, as a console line or as a fixed-size record, and builds the record
 * for success too. Both records start zeroed, so bytes past the text stay 0.
 */
#include "driver/diagnostics.h"

#include <algorithm>

namespace veldor::driver {

namespace {

constexpr std::size_t kMaxLengthByte = 255;
constexpr std::size_t kErrorTextField = 99;
constexpr std::size_t kErrorLineStartAt = 100;
constexpr std::size_t kErrorLineEndAt = 102;

// Low byte first whatever the host's order: 0x1234 is stored as 34 12.
void PutWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

void ReportError(const Diagnostic& diagnostic, LineSpan line, Mode mode, RunOutput& output) {
  if (mode == Mode::kIntegrated)
    output.StoreResult(ErrorResultRecord(diagnostic.message, line));
  else
    output.Console().WriteLine(diagnostic.message);
}

// Meaningful only after the last line, when no ENDIF can follow.
void CheckOpenIfs(std::uint16_t ifDepth, SourceSpan innermost) {
  if (ifDepth != 0) RaiseErrorAt(ErrorCode::kIfWithoutEndif, innermost);
}

std::array<std::uint8_t, kErrorRecordSize> ErrorResultRecord(std::string_view message,
                                                             LineSpan line) {
  std::array<std::uint8_t, kErrorRecordSize> record{};
  // The length is capped separately from the text: a 120-character message stores 120 here but
  // only its first 99 characters.
  record[0] = static_cast<std::uint8_t>(std::min(message.size(), kMaxLengthByte));
  const std::size_t shown = std::min(message.size(), kErrorTextField);
  std::copy_n(message.begin(), shown, record.begin() + 1);
  PutWord(&record[kErrorLineStartAt], line.start);
  PutWord(&record[kErrorLineEndAt], line.end);
  return record;
}

// One byte longer than the error form, so its words sit one offset later.
std::array<std::uint8_t, kSuccessRecordSize> SuccessResultRecord() {
  std::array<std::uint8_t, kSuccessRecordSize> record{};
  record[0] = static_cast<std::uint8_t>(kSuccessMessage.size());
  std::copy(kSuccessMessage.begin(), kSuccessMessage.end(), record.begin() + 1);
  // The two words at offsets 101 and 103 stay 0.
  return record;
}

}  // namespace veldor::driver
