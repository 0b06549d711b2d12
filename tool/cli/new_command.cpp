// veldor-tool new [--vscode] NAME: the script an author begins from, and the
// VS Code settings that open the folder's scripts as such.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/cli/run.h"

namespace veldor::tool {

namespace {

namespace fs = std::filesystem;

// The lesson, one line a row; "{NAME} {NAME}" stands for what veldor is given. Every
// statement is one an author meets first, each with a remark on what it does.
constexpr std::string_view kStarterLines[] = {
    "; vim: ft=veldor",
    "; A first adventure. Compile it with:  veldor {NAME} {NAME}",
    "; A semicolon starts a remark, which runs to the end of the line.",
    "",
    "        PRINT \"Welcome aboard. Climb to 1000 feet.\" ; a message on the screen",
    "",
    "; A label (a name and a colon) marks a place that GOTO can jump to.",
    "CLIMB:  WAIT(2)                       ; two seconds pass",
    "        IF ALTITUDE(1000, 1500)       ; between 1000 and 1500 feet",
    "          PRINT \"Level off here. Well flown.\"",
    "        ELSE",
    "          GOTO CLIMB                  ; not there yet: look again later",
    "        ENDIF",
    "        EOF                           ; the adventure ends",
};

constexpr std::string_view kVsCodeSettings =
    "{\n"
    "  \"files.associations\": {\n"
    "    \"*.TXT\": \"veldor\"\n"
    "  }\n"
    "}\n";

std::string StarterScript(std::string_view arguments) {
  constexpr std::string_view kArguments = "{NAME} {NAME}";
  std::string script;
  for (std::string_view line : kStarterLines) {
    if (const std::size_t at = line.find(kArguments); at != std::string_view::npos) {
      script += line.substr(0, at);
      script += arguments;
      line.remove_prefix(at + kArguments.size());
    }
    script += line;
    script += "\r\n";
  }
  return script;
}

// Names travel in UTF-8; a path made from UTF-8 reads them so on every host
// (one made from a plain string would be read in Windows' ANSI code page).
fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string NameOf(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// A name with no extension gets veldor's own default, upper-case .TXT.
fs::path ScriptPath(std::string_view name) {
  fs::path path = PathOf(name);
  if (!path.has_extension()) path += ".TXT";
  return path;
}

// What veldor is given: the script without the .TXT it adds, and the
// AdventureFile as the script's name without its extension, to which it
// adds .ADV.
std::string CompilerArguments(const fs::path& script) {
  const std::string bare = NameOf(fs::path(script).replace_extension());
  return (script.extension() == ".TXT" ? bare : NameOf(script)) + ' ' + bare;
}

}  // namespace

int RunNew(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console&) {
  if (parsed.operands.size() != 1) throw UsageError{"expects one NAME"};
  const fs::path script = ScriptPath(parsed.operands[0]);
  if (NameOf(script.filename()).find_first_of("\r\n") != std::string::npos)
    throw UsageError{"a NAME holds no line end"};
  // Its folders joined by "/", which every host takes.
  const fs::path settings{(script.parent_path() / ".vscode" / "settings.json").generic_u8string()};
  const bool vscode = parsed.Has("--vscode");

  // Nothing is written when either file is there already.
  std::vector<fs::path> outputs{script};
  if (vscode) outputs.push_back(settings);
  std::error_code status;
  for (const fs::path& path : outputs) {
    if (!fs::exists(fs::symlink_status(path, status))) continue;
    err << "veldor-tool new: " << NameOf(path)
        << ": exists; it is left as it is, and nothing is written\n";
    return kExitRefused;
  }
  const std::string compile = CompilerArguments(script);
  std::string error;
  if (!WriteNewFile(NameOf(script), StarterScript(compile), error)) {
    err << "veldor-tool new: " << error << '\n';
    return kExitRefused;
  }
  out << "wrote " << NameOf(script) << '\n';
  if (vscode) {
    fs::create_directories(settings.parent_path(), status);
    if (!WriteNewFile(NameOf(settings), kVsCodeSettings, error)) {
      err << "veldor-tool new: " << error << '\n';
      return kExitRefused;
    }
    out << "wrote " << NameOf(settings) << '\n';
  }
  out << "compile it with: veldor " << compile << '\n';
  return kExitDone;
}

}  // namespace veldor::tool
