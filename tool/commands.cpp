/*
 * Keeps the table of subcommands, with their help texts and entry functions, and splits a
 * command's arguments into options and operands. A command names the options it takes when it
 * calls ParseArguments, then queries the result with Has and Value. A usage mistake leaves as a
 * thrown UsageError, so the parsed result needs no error check.
 */
#include "tool/commands.h"

#include <algorithm>
#include <array>

#include "tool/command_mains.h"

namespace veldor::tool {

namespace {

// One row per command, in the order the usage lists them.
constexpr std::array kCommands{
    Command{"dump", "FILE.ADV", "show an AdventureFile record by record",
            "Prints one line per record: its offset, its bytes in hex (a record of more than\n"
            "eight bytes goes on over the next lines) and the statement it compiles from.\n"
            "Variables are named by the first VariableTable name for their address, or\n"
            "MEM[$hhhh]; numbers are the shortest decimal that encodes to the same bytes;\n"
            "texts are quoted, with \\n, \\t, \\0, \\\\ and \\xHH for the bytes a terminal\n"
            "would not show; each JumpTarget is shown as \"-> OFFSET <what is there>\".\n"
            "A file that no script compiles to is refused after the records that decoded:\n"
            "FILE: offset 0x00A4: reason, exit status 1.\n",
            DumpMain},
    Command{"decompile", "FILE.ADV [-o SCRIPT]", "write a script that compiles to the same bytes",
            "Writes a script (to standard output, or to SCRIPT, which is replaced only\n"
            "once it is complete) with CR LF line ends that veldor compiles to exactly the\n"
            "bytes of FILE.ADV: one statement per line, blocks indented, a label named\n"
            "after its offset (L0042:) where a jump lands. A GOTO that ends where its IF\n"
            "jumps and jumps forward over whole blocks comes back as ELSE. The script\n"
            "defines only the labels that jumps use, so its label count may differ from\n"
            "the original's. A file that no script compiles to is refused as by dump, and\n"
            "nothing is written.\n",
            DecompileMain},
};

bool Among(std::initializer_list<std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown name
// gives null, which the caller must test.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

// Flags and valued options share one list, so this answers for both kinds.
bool Arguments::Has(std::string_view option) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const auto& entry) { return entry.first == option; });
}

// The search runs from the back so that the last of repeated options wins: `-o a -o b` gives b. A
// flag that was given yields an empty string, not nothing.
std::optional<std::string_view> Arguments::Value(std::string_view option) const {
  for (auto entry = options.rbegin(); entry != options.rend(); ++entry)
    if (entry->first == option) return entry->second;
  return std::nullopt;
}

Arguments ParseArguments(std::span<const std::string_view> arguments,
                         std::initializer_list<std::string_view> flags,
                         std::initializer_list<std::string_view> valued) {
  Arguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The marker itself is dropped and the rest are operands unexamined, so a file whose name
    // begins with a dash can still be given.
    if (argument == "--") {
      parsed.operands.insert(parsed.operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             arguments.end());
      break;
    }
    // A lone "-" is an operand, which script commands read as standard input. Testing the size
    // first also keeps front() away from an empty argument.
    if (argument.size() < 2 || argument.front() != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    // Without an "=", find gives npos and substr takes the whole argument as the name; `-o=x`
    // splits into `-o` and `x`.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    // A flag written with "=" does not match here, so unless it is also a valued option it ends as
    // an unknown option.
    if (Among(flags, name) && equals == std::string_view::npos) {
      parsed.options.emplace_back(name, "");
    } else if (Among(valued, name)) {
      if (equals != std::string_view::npos) {
        parsed.options.emplace_back(name, argument.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken as the value whatever it looks like, even "--"; advancing `i`
        // keeps it from being parsed a second time.
        parsed.options.emplace_back(name, arguments[++i]);
      } else {
        throw UsageError{"option " + std::string(name) + " needs a value"};
      }
    } else {
      throw UsageError{"unknown option " + std::string(argument)};
    }
  }
  return parsed;
}

}  // namespace veldor::tool
