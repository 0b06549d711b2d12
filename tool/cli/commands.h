// The subcommands of veldor-tool, one row each.
#pragma once

#include <iosfwd>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli/run.h"

namespace veldor::tool {

// What a subcommand gets: its own arguments (after its name), the two
// streams and what is known of the console. It returns the exit status; a
// usage error is reported by throwing UsageError, which the command line
// turns into the usage and status 2.
using CommandMain = int (*)(std::span<const std::string_view> arguments, std::ostream& out,
                            std::ostream& err, const Console& console);

struct Command {
  std::string_view name;
  std::string_view synopsis;     // the arguments, as the usage shows them
  std::string_view summary;      // one line
  std::string_view description;  // what `help COMMAND` adds
  CommandMain run;
};

struct UsageError {
  std::string reason;
};

std::span<const Command> Commands();

// A command's arguments split into options and operands.
struct Arguments {
  std::vector<std::string_view> operands;
  std::vector<std::pair<std::string_view, std::string_view>> options;  // a flag's value is ""

  bool Has(std::string_view option) const;
  std::optional<std::string_view> Value(std::string_view option) const;
  std::vector<std::string_view> Values(std::string_view option) const;  // in the order given
};

// Splits a command's arguments: `flags` take no value (--werror), `valued`
// options take one (-o FILE, --format=json or --format json); a `prefixed`
// option is a family of words that start alike (-Wno-long-line), its value
// the whole word; "--" ends the options. A lone "-" is an operand (standard
// input). Any other argument that starts with '-' is a usage error.
Arguments ParseArguments(std::span<const std::string_view> arguments,
                         std::initializer_list<std::string_view> flags,
                         std::initializer_list<std::string_view> valued,
                         std::initializer_list<std::string_view> prefixed = {});

// The row of a command, or null.
const Command* FindCommand(std::string_view name);

}  // namespace veldor::tool
