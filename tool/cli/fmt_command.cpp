// veldor-tool fmt: scripts in their canonical layout (tool/format.h), printed,
// rewritten in place, or checked.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/format/canonical_layout.h"
#include "tool/script/findings.h"

namespace veldor::tool {

namespace {

// More than any script an AdventureFile can come from, remarks and all.
constexpr std::size_t kLayoutLimit = std::size_t{64} << 20;

enum class Action : std::uint8_t { kPrint, kRewrite, kCheck };

// The file a path names, so that rewriting a symbolic link rewrites the
// script it points to and leaves the link a link.
std::string FileNamedBy(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  return error ? path : file.string();
}

// As `check` reports an error, so that editors and CI read it the same way.
void ReportRefusal(const std::string& path, const FormatRefusal& refusal, std::ostream& err) {
  std::string message = refusal.message;
  if (refusal.compiles) message += "; the script is left as it was";
  err << FormatFinding(path, {Severity::kError, std::move(message), refusal.place, {}, {}}) << '\n';
}

// Lays out one script; false when it was refused or could not be read or
// written, or (checking) is not laid out already.
bool FormatScript(const std::string& path, Action action, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto script = ReadScriptBytes(path, kLayoutLimit, error);
  if (!script) {
    err << "veldor-tool fmt: " << error << '\n';
    return false;
  }
  const FormatResult laid = Format(*script);
  if (laid.refusal) {
    ReportRefusal(std::string(ScriptName(path)), *laid.refusal, err);
    return false;
  }
  switch (action) {
    case Action::kPrint:
      out << laid.text;
      return true;
    case Action::kRewrite:
      if (laid.text == *script) return true;
      if (!WriteFileAtomically(FileNamedBy(path), laid.text, error)) {
        err << "veldor-tool fmt: " << error << '\n';
        return false;
      }
      return true;
    case Action::kCheck:
      if (laid.text == *script) return true;
      err << ScriptName(path) << ": not in the canonical layout\n";
      return false;
  }
  return false;
}

}  // namespace

int RunFmt(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err, const Console&) {
  const Arguments parsed = ParseArguments(arguments, {"-i", "--check"}, {});
  if (parsed.operands.empty()) throw UsageError{"no script given"};
  if (parsed.Has("-i") && parsed.Has("--check")) throw UsageError{"-i and --check exclude each other"};
  ExpectStandardInputOnce(parsed.operands);
  if (parsed.Has("-i") && std::find(parsed.operands.begin(), parsed.operands.end(), kStandardInput) !=
                              parsed.operands.end())
    throw UsageError{"-i cannot rewrite standard input"};
  const Action action = parsed.Has("-i")        ? Action::kRewrite
                        : parsed.Has("--check") ? Action::kCheck
                                                : Action::kPrint;
  bool allDone = true;
  for (const std::string_view path : parsed.operands)
    allDone = FormatScript(std::string(path), action, out, err) && allDone;
  return allDone ? kExitDone : kExitRefused;
}

}  // namespace veldor::tool
