// Diagnostics and the result file: how the one diagnostic that ends a run is
// delivered, the end-of-run check for open IF blocks, and the ResultRecord
// that integrated mode leaves in RES.TMP.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "driver/run.h"

namespace veldor::driver {

inline constexpr std::size_t kErrorRecordSize = 104;
inline constexpr std::size_t kSuccessRecordSize = 105;
inline constexpr std::string_view kSuccessMessage = "Compilation Successful";

// Delivers the diagnostic that ended the run: its message as one line on the
// console in standalone mode, the error ResultRecord in integrated mode.
void ReportError(const Diagnostic& diagnostic, LineSpan line, Mode mode, RunOutput& output);

// Ends the run with "If without endif" while a block is open; `innermost` is
// the IF that opened the innermost of them.
void CheckOpenIfs(std::uint16_t ifDepth, SourceSpan innermost);

// The error form of the ResultRecord: the message (its full length, its first
// 99 characters) and the line's span.
std::array<std::uint8_t, kErrorRecordSize> ErrorResultRecord(std::string_view message,
                                                             LineSpan line);

// The success form of the ResultRecord.
std::array<std::uint8_t, kSuccessRecordSize> SuccessResultRecord();

}  // namespace veldor::driver
