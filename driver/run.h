// One compilation run, from the first line of the script to its report.
//
// A run reads the script line by line, compiles the statements of each line,
// runs the end-of-run checks and reports: the three summary lines (or the
// success ResultRecord), or the one diagnostic that ended it. The run is
// driven with its script and its outputs, so it can run in-process as often as
// needed (tests, fuzzing, benchmarks, tools); the command line is a thin layer
// over it.
#pragma once

#include <cstdint>
#include <span>

#include "common/errors.h"
#include "common/text_sink.h"
#include "source/observer.h"
#include "source/script_input.h"

namespace veldor::driver {

// Where a run delivers what it produces.
class RunOutput {
 public:
  virtual ~RunOutput() = default;
  // Standard output: the echo, the diagnostics and the summary in standalone mode.
  virtual TextSink& Console() = 0;
  // The AdventureFile's final bytes; false when they could not all be stored.
  virtual bool StoreAdventure(std::span<const std::uint8_t> bytes) = 0;
  // The ResultRecord, in integrated mode.
  virtual void StoreResult(std::span<const std::uint8_t> record) = 0;
};

enum class Mode : std::uint8_t { kStandalone, kIntegrated };

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

// Compiles the script and reports the outcome; returns the exit status.
// `observer`, when given, is told what the compilation consumed, compiled and
// where its diagnostic lies; it changes nothing of the outcome.
int Run(source::ScriptInput& script, Mode mode, RunOutput& output,
        source::Observer* observer = nullptr);

// Ends a run that reads no line with this diagnostic, reported like any
// other; returns the exit status.
int EndBeforeFirstLine(ErrorCode code, Mode mode, RunOutput& output);

}  // namespace veldor::driver
