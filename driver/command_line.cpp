#include "driver/command_line.h"

#include <optional>

#include "common/errors.h"
#include "driver/host_files.h"
#include "driver/run.h"

namespace veldor::driver {

namespace {

constexpr std::string_view kBanner = "VELDOR v1.1 - adventure script compiler";
constexpr std::string_view kUsage = "USAGE:  VELDOR infile outfile";
constexpr std::string_view kCannotOpen = "Cannot open input file!";
constexpr std::string_view kResultOverwritesScript = "RES.TMP would overwrite the script";

bool SameFile(const std::optional<FileIdentity>& one, const std::optional<FileIdentity>& other) {
  return one && other && *one == *other;
}

// Creating RES.TMP would empty the script when both names lead to one file;
// the script counts even when it could not be opened.
bool ResultWouldOverwriteScript(const std::string& scriptName) {
  return SameFile(IdentityOf(scriptName), IdentityOf(std::string(kResultFileName)));
}

// The diagnostic for an AdventureFile name that leads to the open script or
// to the RES.TMP just created, if it does.
std::optional<ErrorCode> AdventureCollision(const std::string& adventureName,
                                            const ScriptFile& script, const OutputFile& result) {
  const std::optional<FileIdentity> adventure = IdentityOf(adventureName);
  if (SameFile(adventure, script.Identity())) return ErrorCode::kAdventureOverwritesScript;
  if (result.IsOpen() && SameFile(adventure, result.Identity()))
    return ErrorCode::kAdventureOverwritesResult;
  return std::nullopt;
}

// The run's outputs as files. The AdventureFile was created (or not) before
// the run; it is written whole at the end and closed, which is where a full
// disk shows.
class FileOutput final : public RunOutput {
 public:
  FileOutput(TextSink& console, OutputFile adventure, OutputFile result)
      : console_(console), adventure_(std::move(adventure)), result_(std::move(result)) {}

  TextSink& Console() override { return console_; }

  bool StoreAdventure(std::span<const std::uint8_t> bytes) override {
    if (!adventure_.IsOpen()) return true;  // its creation failure has been reported
    return adventure_.Store(bytes);
  }

  void StoreResult(std::span<const std::uint8_t> record) override {
    if (result_.IsOpen()) result_.Store(record);  // a failure here is not reported
  }

 private:
  TextSink& console_;
  OutputFile adventure_;
  OutputFile result_;
};

}  // namespace

std::string AddDefaultExtension(std::string_view path, std::string_view extension) {
  const std::size_t separator = path.find_last_of("\\:/");
  const std::string_view last =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  std::string result(path);
  if (last.find('.') == std::string_view::npos) {
    result += '.';
    result += extension;
  }
  return result;
}

int RunCommandLine(std::span<const std::string_view> arguments, TextSink& console) {
  const Mode mode = arguments.size() >= 3 && arguments[2] == kIntegratedModeKey ? Mode::kIntegrated
                                                                                : Mode::kStandalone;
  const std::size_t expected = mode == Mode::kIntegrated ? 3 : 2;
  if (arguments.size() != expected) {
    console.WriteLine(kBanner);
    console.WriteLine(kUsage);
    return kExitFailure;
  }

  const std::string scriptName = AddDefaultExtension(arguments[0], "TXT");
  const std::string adventureName = AddDefaultExtension(arguments[1], "ADV");
  ScriptFile script(scriptName);
  if (mode == Mode::kIntegrated && ResultWouldOverwriteScript(scriptName)) {
    console.WriteLine(kResultOverwritesScript);
    return kExitFailure;
  }
  OutputFile result =
      mode == Mode::kIntegrated ? OutputFile::Create(std::string(kResultFileName)) : OutputFile();
  if (!script.IsOpen() || (mode == Mode::kIntegrated && !result.IsOpen())) {
    console.WriteLine(kCannotOpen);
    return kExitFailure;
  }

  if (const std::optional<ErrorCode> collision =
          AdventureCollision(adventureName, script, result)) {
    FileOutput refused(console, OutputFile(), std::move(result));
    return EndBeforeFirstLine(*collision, mode, refused);
  }

  // A failure to create the AdventureFile shows as a failed first read.
  OutputFile adventure = OutputFile::Create(adventureName);
  source::FailingScript failingScript;
  source::ScriptInput& input =
      adventure.IsOpen() ? static_cast<source::ScriptInput&>(script) : failingScript;

  FileOutput output(console, std::move(adventure), std::move(result));
  return Run(input, mode, output);
}

}  // namespace veldor::driver
