// veldor-tool fmt: scripts in their canonical layout (tool/format/canonical_layout.h),
// printed, rewritten in place, or checked; with --crlf, a script of LF-only
// lines converted to CR LF line ends first.
#include <algorithm>
#include <ostream>
#include <string>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/cli/finding_text.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/format/canonical_layout.h"
#include "tool/script/findings.h"
#include "tool/script/line_ends.h"

namespace veldor::tool {

namespace {

// More than any script an AdventureFile can come from, remarks and all.
constexpr std::size_t kLayoutLimit = std::size_t{64} << 20;

enum class Action : std::uint8_t { kPrint, kRewrite, kCheck };

// As `check` reports an error, so that editors and CI read it the same way;
// a script refused for its LF-only line ends gets the note that names the fix.
void ReportRefusal(const std::string& path, std::string_view script, const FormatRefusal& refusal,
                   bool leftAsItWas, FindingStyle style, std::ostream& err) {
  Finding finding{Severity::kError, refusal.message, refusal.place, {}, {}};
  if (leftAsItWas) finding.message += "; the script is left as it was";
  if (!refusal.compiles && HasLfOnlyLineEnds(script))
    if (auto fix = FixOf(ErrorCode::kLineEndsLfOnly, refusal.place))
      finding.related.push_back(std::move(*fix));
  err << RenderFinding(ScriptName(path), script, finding, style);
}

// Prints or writes what fmt made of the script, or checks that it is the
// script; false when the check fails or the file cannot be written.
bool Deliver(const std::string& path, Action action, std::string_view script,
             const std::string& result, std::ostream& out, std::ostream& err) {
  switch (action) {
    case Action::kPrint: out << result; return true;
    case Action::kRewrite: {
      if (result == script) return true;
      std::string error;
      if (!WriteFileAtomically(FileNamedBy(path), result, error)) {
        err << "veldor-tool fmt: " << error << '\n';
        return false;
      }
      return true;
    }
    case Action::kCheck:
      if (result == script) return true;
      err << ScriptName(path) << ": not in the canonical layout\n";
      return false;
  }
  return false;
}

// Lays out one script read from `path`; false when it was refused or could
// not be written, or (checking) is not laid out already. With `crlf`, a
// script of LF-only lines is converted to CR LF line ends first and laid out
// from there; when the converted script has no layout (it does not compile,
// as a new author's script may not), the conversion alone is delivered, and
// why there is no layout is reported.
bool LayOut(const std::string& path, std::string_view script, Action action, bool crlf,
            FindingStyle style, std::ostream& out, std::ostream& err) {
  const bool converting = crlf && HasLfOnlyLineEnds(script);
  const std::string converted = converting ? WithCrLfLineEnds(script) : std::string();
  const std::string_view text = converting ? std::string_view(converted) : script;
  const FormatResult laid = Format(text);
  if (!laid.refusal) return Deliver(path, action, script, laid.text, out, err);
  if (!converting) {
    ReportRefusal(path, script, *laid.refusal, laid.refusal->compiles, style, err);
    return false;
  }
  // The script is delivered with its line ends mended, but it still fails.
  Deliver(path, action, script, converted, out, err);
  ReportRefusal(path, converted, *laid.refusal, false, style, err);
  return false;
}

// Lays out one script; false when it could not be read, or as LayOut.
bool FormatScript(const std::string& path, Action action, bool crlf, FindingStyle style,
                  std::ostream& out, std::ostream& err) {
  std::string error;
  const auto script = ReadScriptBytes(path, kLayoutLimit, error);
  if (!script) {
    err << "veldor-tool fmt: " << error << '\n';
    return false;
  }
  return LayOut(path, *script, action, crlf, style, out, err);
}

}  // namespace

int FormatScriptBytes(std::string_view name, std::string_view script, std::ostream& out,
                      std::ostream& err) {
  return LayOut(std::string(name), script, Action::kPrint, false, {}, out, err) ? kExitDone
                                                                                : kExitRefused;
}

int RunFmt(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console) {
  if (parsed.operands.empty()) throw UsageError{"no script given"};
  if (parsed.Has("-i") && parsed.Has("--check"))
    throw UsageError{"-i and --check exclude each other"};
  // A check changes nothing, and a conversion is a change.
  if (parsed.Has("--crlf") && parsed.Has("--check"))
    throw UsageError{"--crlf and --check exclude each other"};
  ExpectStandardInputOnce(parsed.operands);
  if (parsed.Has("-i") && std::find(parsed.operands.begin(), parsed.operands.end(),
                                    kStandardInput) != parsed.operands.end())
    throw UsageError{"-i cannot rewrite standard input"};
  const Action action = parsed.Has("-i")        ? Action::kRewrite
                        : parsed.Has("--check") ? Action::kCheck
                                                : Action::kPrint;
  bool allDone = true;
  for (const std::string_view path : parsed.operands)
    allDone = FormatScript(std::string(path), action, parsed.Has("--crlf"), ErrorStyle(console),
                           out, err) &&
              allDone;
  return allDone ? kExitDone : kExitRefused;
}

}  // namespace veldor::tool
