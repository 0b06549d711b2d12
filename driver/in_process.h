// A run held entirely in memory: the script as bytes, every output captured.
// For tests, fuzzing and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "source/observer.h"

namespace veldor::driver {

struct InProcessResult {
  int exitStatus = 0;
  std::string console;
  std::vector<std::uint8_t> adventure;
  std::vector<std::uint8_t> resultRecord;  // integrated mode only
};

struct InProcessOptions {
  Mode mode = Mode::kStandalone;
  bool adventureCreated = true;          // false: as if the AdventureFile could not be created
  bool adventureStores = true;           // false: as if the disk were full
  source::Observer* observer = nullptr;  // told what the run consumed and compiled
};

InProcessResult RunInProcess(std::string_view script, InProcessOptions options = {});

}  // namespace veldor::driver
