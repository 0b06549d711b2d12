#include "tool/commands.h"

#include <algorithm>
#include <array>

#include "tool/command_mains.h"

namespace veldor::tool {

namespace {

// One row per command, in the order the usage lists them.
constexpr std::array<Command, 1> kCommands{{
    {"lsp", "[--stdio]", "serve editors as a language server on standard input and output",
     "Speaks the Language Server Protocol over standard input and output:\n"
     "diagnostics, hover, definition, references, rename, symbols, folding and\n"
     "completion for adventure scripts. Messages go to standard output only;\n"
     "what the client is not told goes to standard error.\n",
     LspMain},
}};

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
