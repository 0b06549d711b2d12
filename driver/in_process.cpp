#include "driver/in_process.h"

#include "common/text_sink.h"
#include "source/script_input.h"

namespace veldor::driver {

namespace {

class MemoryOutput final : public RunOutput {
 public:
  MemoryOutput(InProcessResult& result, bool stores) : result_(result), stores_(stores) {}

  TextSink& Console() override { return console_; }

  // The bytes are kept even when false is returned, so a simulated full disk still shows what was
  // compiled.
  bool StoreAdventure(std::span<const std::uint8_t> bytes) override {
    result_.adventure.assign(bytes.begin(), bytes.end());
    return stores_;
  }

  void StoreResult(std::span<const std::uint8_t> record) override {
    result_.resultRecord.assign(record.begin(), record.end());
  }

  std::string ConsoleText() { return console_.Text(); }

 private:
  // Refers to the caller's result, which must outlive this object.
  InProcessResult& result_;
  bool stores_;
  StringSink console_;
};

}  // namespace

InProcessResult RunInProcess(std::string_view script, InProcessOptions options) {
  InProcessResult result;
  MemoryOutput output(result, options.adventureStores);
  source::MemoryScript memoryScript(script);
  source::FailingScript failingScript;
  source::ScriptInput& input =
      options.adventureCreated ? static_cast<source::ScriptInput&>(memoryScript) : failingScript;
  result.exitStatus = Run(input, options.mode, output, options.observer);
  result.console = output.ConsoleText();
  return result;
}

}  // namespace veldor::driver
