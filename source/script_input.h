// Where the bytes of a script come from: a file (which the driver opens), or a
// text held in memory (tests, fuzzing, benchmarks). The reader pulls them in
// blocks, so a script is never held whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/errors.h"

namespace veldor::source {

class ScriptInput {
 public:
  virtual ~ScriptInput() = default;
  // Reads up to `size` bytes into `buffer`; 0 at the end or on a failure.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // True once a read has failed.
  virtual bool Failed() const = 0;
  // The diagnostic with which a failed read ends the run.
  virtual ErrorCode Failure() const { return ErrorCode::kReadFailed; }
};

// A script held in memory; it must outlive the input.
class MemoryScript final : public ScriptInput {
 public:
  explicit MemoryScript(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  bool Failed() const override { return false; }

 private:
  std::string_view bytes_;
};

// An input whose every read fails: the script as it is read after the
// AdventureFile could not be created. The run ends at its first read, before
// any line is echoed, with the output's fault, not the script's.
class FailingScript final : public ScriptInput {
 public:
  std::size_t Read(char*, std::size_t) override { return 0; }
  bool Failed() const override { return true; }
  ErrorCode Failure() const override { return ErrorCode::kCannotCreateOutput; }
};

}  // namespace veldor::source
