// What `check` finds in one script.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/script/compilation.h"
#include "tool/script/findings.h"

namespace veldor::tool {

// The editor server's warning for a document whose saved file has LF-only
// line ends, which veldor refuses; settings name it beside the traps.
inline constexpr std::string_view kLfOnlyWarning = "lf-only";

// What becomes of each warning: reported as a warning (by default), as an
// error, or not at all.
class WarningSettings {
 public:
  enum class Level : std::uint8_t { kOff, kWarning, kError };

  // Every warning an error, as --werror asks.
  void AllErrors();

  // Applies one -W word: -WNAME, -Wno-NAME, -Werror=NAME or -Wno-error=NAME.
  // Returns why a word is refused ("unknown warning 'unused-lable'; did you
  // mean 'unused-label'?"), or nothing.
  std::optional<std::string> Apply(std::string_view word);

  Level LevelOf(std::string_view warning) const;

 private:
  Level all_ = Level::kWarning;
  std::map<std::string, Level, std::less<>> levels_;
};

// The compiler's error, if any, and the traps' warnings, in the order of their
// places, each warning as the settings make it.
std::vector<Finding> CheckScript(std::string_view script, const WarningSettings& settings = {});

// The same for a script compiled already (`compilation` is `Compile(script)`),
// for a caller that keeps the compilation for more than the findings.
std::vector<Finding> CheckCompilation(std::string_view script, const Compilation& compilation,
                                      const WarningSettings& settings = {});

}  // namespace veldor::tool
