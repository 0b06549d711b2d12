#include "tool/commands.h"

#include <algorithm>
#include <array>

#include "tool/command_mains.h"

namespace veldor::tool {

namespace {

// One row per command, in the order the usage lists them.
constexpr std::array kCommands{
    Command{"fmt", "[-i | --check] SCRIPT...", "lay scripts out in the canonical layout",
            "Prints each script in the canonical layout: one statement per line, IF blocks\n"
            "indented by two blanks, keywords, conditions and variables in upper case,\n"
            "one blank after each comma, remarks where they stand, texts and keys as\n"
            "written, CR LF line ends, no line over 255 characters. Lines the compiler\n"
            "reads otherwise (a line of one character, a character left over after a\n"
            "statement, a line over 255 characters, what follows a Ctrl-Z) stay as they\n"
            "stand. The layout compiles to the same AdventureFile; fmt checks that before\n"
            "it writes anything.\n"
            "\n"
            "  -i        rewrite each script in place (atomically; unchanged when it\n"
            "            is laid out already or is refused)\n"
            "  --check   print nothing; exit status 1 when a script is not laid out\n"
            "\n"
            "A script that does not compile is not laid out: its diagnostic goes to\n"
            "standard error as FILE:LINE:COLUMN: error: MESSAGE, with exit status 1.\n",
            FmtMain},
};

bool Among(std::initializer_list<std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

bool Arguments::Has(std::string_view option) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const auto& entry) { return entry.first == option; });
}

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
    if (argument == "--") {
      parsed.operands.insert(parsed.operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             arguments.end());
      break;
    }
    if (argument.size() < 2 || argument.front() != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    if (Among(flags, name) && equals == std::string_view::npos) {
      parsed.options.emplace_back(name, "");
    } else if (Among(valued, name)) {
      if (equals != std::string_view::npos) {
        parsed.options.emplace_back(name, argument.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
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
