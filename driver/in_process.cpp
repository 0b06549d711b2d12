#include "driver/in_process.h"

#include <sstream>

#include "source/script_input.h"

namespace veldor::driver {

namespace {

class MemoryOutput final : public RunOutput {
 public:
  MemoryOutput(InProcessResult& result, bool stores) : result_(result), stores_(stores) {}

  std::ostream& Console() override { return console_; }

  bool StoreAdventure(std::span<const std::uint8_t> bytes) override {
    result_.adventure.assign(bytes.begin(), bytes.end());
    return stores_;
  }

  void StoreResult(std::span<const std::uint8_t> record) override {
    result_.resultRecord.assign(record.begin(), record.end());
  }

  std::string ConsoleText() const { return console_.str(); }

 private:
  InProcessResult& result_;
  bool stores_;
  std::ostringstream console_;
};

}  // namespace

InProcessResult RunInProcess(std::string_view script, InProcessOptions options) {
  InProcessResult result;
  MemoryOutput output(result, options.adventureStores);
  source::MemoryScript memoryScript(script);
  source::FailingScript failingScript;
  source::ScriptInput& input = options.adventureCreated
                                   ? static_cast<source::ScriptInput&>(memoryScript)
                                   : failingScript;
  result.exitStatus = Run(input, options.mode, output, options.observer);
  result.console = output.ConsoleText();
  return result;
}

}  // namespace veldor::driver
