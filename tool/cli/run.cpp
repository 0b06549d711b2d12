/*
 * Turns the tool's arguments into one command's run and an exit status. RunTool answers the
 * tool-wide help and version words first, then looks the first argument up, parses the rest
 * against that command's own options and hands over the streams. Help that was asked for goes to
 * `out` with kExitDone; a usage mistake goes to `err` with kExitUsage.
 */
#include "tool/cli/run.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "tool/cli/commands.h"
#include "tool/version.h"

namespace veldor::tool {

namespace {

void PrintUsage(std::ostream& stream) {
  stream << "usage: veldor-tool COMMAND [ARGUMENTS]\n"
            "       veldor-tool help COMMAND\n"
            "       veldor-tool --help | --version\n"
            "\n"
            "Commands:\n";
  for (const Command& command : Commands()) {
    std::string name(command.name);
    // Pads to 12 columns, yet keeps at least two spaces before the summary: a name of 5 letters
    // fills 12, one of 11 fills 13.
    name.resize(std::max<std::size_t>(name.size() + 2, 12), ' ');
    stream << "  " << name << command.summary << '\n';
  }
}

// "-o LISTING", "--format=text|json", "--werror", "-WNAME".
std::string OptionForm(const Option& option) {
  // An attached value follows the name directly, as in -WNAME; otherwise a long option takes "="
  // and a short one a space.
  std::string form(option.name);
  if (option.value.empty()) return form;
  if (!option.attached) form += option.name.starts_with("--") ? "=" : " ";
  form += option.value;
  return form;
}

// The options as a table: each form, then its help, lines after the first
// under the first.
void PrintOptions(std::span<const Option> options, std::ostream& stream) {
  std::size_t width = 0;
  for (const Option& option : options) width = std::max(width, OptionForm(option).size());
  stream << "\nOptions:\n";
  for (const Option& option : options) {
    std::string form = OptionForm(option);
    form.resize(width + 2, ' ');
    std::string_view help = option.help;
    stream << "  " << form;
    // Continuation lines are indented by width + 4: two leading spaces, the widest form and the
    // two-space gap. With a widest form of 10, help text begins after 14 columns.
    for (std::size_t newline; (newline = help.find('\n')) != std::string_view::npos;
         help.remove_prefix(newline + 1))
      stream << help.substr(0, newline) << '\n' << std::string(width + 4, ' ');
    stream << help << '\n';
  }
}

void PrintCommandHelp(const Command& command, std::ostream& stream) {
  stream << "usage: veldor-tool " << command.name << ' ' << command.synopsis << "\n\n"
         << command.summary << '\n';
  // No line feed is added after the description, so its text must end with its own.
  if (!command.description.empty()) stream << '\n' << command.description;
  if (!command.options.empty()) PrintOptions(command.options, stream);
}

// With a known command only its usage line follows the reason; with null the whole command list
// does.
int UsageFailure(std::string_view reason, const Command* command, std::ostream& err) {
  err << "veldor-tool: " << reason << '\n';
  if (command != nullptr)
    err << "usage: veldor-tool " << command->name << ' ' << command->synopsis << '\n';
  else
    PrintUsage(err);
  return kExitUsage;
}

int Help(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    PrintUsage(out);
    return kExitDone;
  }
  const Command* command = arguments.size() == 1 ? FindCommand(arguments[0]) : nullptr;
  if (command == nullptr)
    return UsageFailure("help: no such command " + std::string(arguments[0]), nullptr, err);
  PrintCommandHelp(*command, out);
  return kExitDone;
}

}  // namespace

int RunTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
            const Console& console) {
  if (arguments.empty()) return UsageFailure("no command given", nullptr, err);
  const std::string_view first = arguments[0];
  const auto rest = arguments.subspan(1);
  if (first == "--help" || first == "-h") return Help({}, out, err);
  if (first == "--version") {
    out << "veldor-tool " << kPackageVersion << '\n';
    return kExitDone;
  }
  if (first == "help") return Help(rest, out, err);
  const Command* command = FindCommand(first);
  if (command == nullptr)
    return UsageFailure("no such command " + std::string(first), nullptr, err);
  // Help counts here only directly after the command name; anywhere later it is left to
  // ParseArguments.
  if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
    PrintCommandHelp(*command, out);
    return kExitDone;
  }
  try {
    // Parsing sits inside the try as well, so a UsageError from ParseArguments and one thrown by
    // the command end the same way.
    return command->run(ParseArguments(rest, command->options), out, err, console);
  } catch (const UsageError& usage) {
    return UsageFailure(std::string(command->name) + ": " + usage.reason, command, err);
  }
}

}  // namespace veldor::tool
