// The subcommands of veldor-tool, one row each.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli/run.h"

namespace veldor::tool {

// One option of a subcommand: what the parser accepts, what `help` lists and
// what the shell completions offer are all read from these rows.
// What a value that is no choice names, which the shells' completions offer:
// a file, a warning (-W's, in any of its forms), or a number, which nothing
// completes.
enum class ValueKind { kFile, kWarning, kNumber };

struct Option {
  std::string_view name;   // "-o", "--format"
  std::string_view value;  // "" for a flag; words apart by '|' ("text|json")
                           // for a choice; else what it names ("LISTING")
  std::string_view help;   // lines apart by '\n'
  bool attached = false;   // the value follows the name in the same word,
                           // as in -Wunused-label
  ValueKind kind = ValueKind::kFile;
};

// The words a choice allows: "text|json" gives "text" and "json"; nothing
// for a flag or a file.
std::vector<std::string_view> ChoicesOf(const Option& option);

// A command's arguments split into options and operands.
struct Arguments {
  std::vector<std::string_view> operands;
  std::vector<std::pair<std::string_view, std::string_view>> options;  // a flag's value is ""

  bool Has(std::string_view option) const;
  std::optional<std::string_view> Value(std::string_view option) const;
  std::vector<std::string_view> Values(std::string_view option) const;  // in the order given
};

// What a subcommand gets: its arguments (after its name), parsed by its
// options, the two streams and what is known of the console. It returns the exit status; a usage
// error is reported by throwing UsageError, which the command line turns into the usage and
// status 2.
using CommandMain = int (*)(const Arguments& arguments, std::ostream& out, std::ostream& err,
                            const Console& console);

struct Command {
  std::string_view name;
  std::string_view synopsis;     // the arguments, as the usage shows them
  std::string_view summary;      // one line
  std::string_view description;  // what `help COMMAND` adds before the options
  std::span<const Option> options;
  CommandMain run;
};

struct UsageError {
  std::string reason;
};

std::span<const Command> Commands();

// Splits a command's arguments by its options: a flag takes no value
// (--werror), any other option one (-o FILE, --format=json or --format json;
// an attached option's in the same word, -Wunused-label), which must be one
// of a choice's words; "--" ends the options, and "-" is an operand. Any
// other argument that starts with '-' is a usage error.
Arguments ParseArguments(std::span<const std::string_view> arguments,
                         std::span<const Option> options);

// The row of a command, or null.
const Command* FindCommand(std::string_view name);

}  // namespace veldor::tool
