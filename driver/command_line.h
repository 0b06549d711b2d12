// The command line: VELDOR infile outfile [KoTvz].
//
// Checks the arguments, derives the file names, opens the script, creates
// RES.TMP (integrated mode) and the AdventureFile, and runs the compilation.
// An output that would overwrite the script or RES.TMP is refused first.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text_sink.h"

namespace veldor::driver {

// The third argument that selects integrated mode, letter case included.
inline constexpr std::string_view kIntegratedModeKey = "KoTvz";
inline constexpr std::string_view kResultFileName = "RES.TMP";

// The path with "." and the extension appended when its last component (after
// the last '\', ':' or '/') has no '.'; otherwise the path unchanged.
std::string AddDefaultExtension(std::string_view path, std::string_view extension);

// Runs VELDOR on the arguments that follow the program name; returns the exit status.
int RunCommandLine(std::span<const std::string_view> arguments, TextSink& console);

}  // namespace veldor::driver
