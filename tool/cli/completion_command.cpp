// veldor-tool completion bash|zsh|fish: the shell's completion script, made
// from the command table, so that what the shell offers is what the parser
// takes. The package installs the three where each shell looks for them.
#include <ostream>
#include <string>
#include <vector>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/run.h"
#include "tool/script/traps.h"

namespace veldor::tool {

namespace {

// The first line of an option's help: the shells show one line.
std::string_view FirstLine(std::string_view help) { return help.substr(0, help.find('\n')); }

// The words that the shell offers for an option's value: a choice's words,
// or every warning in each of its forms ("unused-label", "no-unused-label",
// "error=unused-label", "no-error=unused-label"); none for a file or a number.
std::vector<std::string> ValueWords(const Option& option) {
  std::vector<std::string> words;
  for (const std::string_view choice : ChoicesOf(option)) words.emplace_back(choice);
  if (option.kind == ValueKind::kWarning)
    for (const std::string_view form : {"", "no-", "error=", "no-error="})
      for (const std::string_view name : WarningNames())
        words.push_back(std::string(form) + std::string(name));
  return words;
}

bool TakesFile(const Option& option) {
  return !option.value.empty() && option.kind == ValueKind::kFile && ChoicesOf(option).empty();
}

// Words as one list: "auto always never".
std::string WordList(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& word : words) {
    if (!list.empty()) list += ' ';
    list += word;
  }
  return list;
}

// Single-quoted for the shell: a quote becomes '\''.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::string CommandNames() {
  std::string names;
  for (const Command& command : Commands()) names += std::string(command.name) + ' ';
  return names + "help";
}

// Every word an option may be typed as: "--werror", "-o", "--format=text",
// "-Wno-unused-label".
std::string OptionWords(const Command& command) {
  std::vector<std::string> words;
  for (const Option& option : command.options) {
    const std::vector<std::string> values = ValueWords(option);
    if (values.empty()) words.emplace_back(option.name);
    for (const std::string& value : values)
      words.push_back(std::string(option.name) + (option.attached ? "" : "=") + value);
  }
  return WordList(words);
}

void WriteBash(std::ostream& out) {
  out << "# bash completion for veldor-tool (made by: veldor-tool completion bash)\n"
         "_veldor_tool() {\n"
         "  local line=${COMP_LINE:0:COMP_POINT}\n"
         "  local cur=${line##*[[:space:]]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  [[ $cur == \"${COMP_WORDS[COMP_CWORD]}\" ]] || prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "  [[ $prev == = ]] && prev=${COMP_WORDS[COMP_CWORD-3]}\n"
         "  COMPREPLY=()\n"
         "  if (( COMP_CWORD == 1 )); then\n"
         "    COMPREPLY=($(compgen -W "
      << Quoted(CommandNames() + " --help --version")
      << " -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  local options='' files=yes\n"
         "  case ${COMP_WORDS[1]} in\n";
  for (const Command& command : Commands()) {
    out << "    " << command.name << ")\n";
    for (const Option& option : command.options) {
      if (TakesFile(option))
        out << "      [[ $prev == " << option.name
            << " ]] && { COMPREPLY=($(compgen -f -- \"$cur\")); return; }\n";
      if (option.kind == ValueKind::kNumber)
        out << "      [[ $prev == " << option.name << " ]] && return\n";
    }
    out << "      options="
        << Quoted(OptionWords(command) + (command.options.empty() ? "" : " ") + "--help")
        << " ;;\n";
  }
  out << "    help) options=''; files=''\n"
         "      (( COMP_CWORD == 2 )) && COMPREPLY=($(compgen -W "
      << Quoted(CommandNames())
      << " -- \"$cur\"))\n"
         "      return ;;\n"
         "    *) return ;;\n"
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    # Where '=' parts words, the shell replaces only what follows it.\n"
         "    [[ $cur == *=* && $COMP_WORDBREAKS == *=* ]] && COMPREPLY=(\"${COMPREPLY[@]#*=}\")\n"
         "  elif [[ -n $files ]]; then\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _veldor_tool veldor-tool\n";
}

// zsh: the option words of _arguments, in which [, ], : and \ of a text are escaped.
std::string ZshText(std::string_view text) {
  std::string escaped;
  for (const char ch : text) {
    if (ch == '[' || ch == ']' || ch == ':' || ch == '\\') escaped += '\\';
    escaped += ch;
  }
  return escaped;
}

void WriteZsh(std::ostream& out) {
  out << "#compdef veldor-tool\n"
         "# zsh completion for veldor-tool (made by: veldor-tool completion zsh)\n"
         "_veldor-tool() {\n"
         "  local -a commands\n"
         "  commands=(\n";
  for (const Command& command : Commands())
    out << "    " << Quoted(std::string(command.name) + ':' + std::string(command.summary)) << '\n';
  out << "    'help:describe a command'\n"
         "  )\n"
         "  if (( CURRENT == 2 )); then\n"
         "    _describe -t commands command commands\n"
         "    _arguments '--help[list the commands]' '--version[print the version]'\n"
         "    return\n"
         "  fi\n"
         "  # From here on, the command's own arguments.\n"
         "  shift words\n"
         "  (( CURRENT-- ))\n"
         "  case $words[1] in\n";
  for (const Command& command : Commands()) {
    out << "    " << command.name << ")\n      _arguments";
    for (const Option& option : command.options) {
      const std::string help = "[" + ZshText(FirstLine(option.help)) + "]";
      const std::vector<std::string> values = ValueWords(option);
      // An attached value follows the name in its word ("-W-"), a choice
      // after '='; a number is not completed (an action of one blank).
      const std::string named = std::string(option.name) + (option.attached ? "-" : "") +
                                (ChoicesOf(option).empty() ? "" : "=") + help + ":" +
                                ZshText(option.value) + ":";
      std::string described;
      if (option.value.empty())
        described = std::string(option.name) + help;
      else if (!values.empty())
        described = named + "(" + WordList(values) + ")";
      else
        described = named + (option.kind == ValueKind::kNumber ? " " : "_files");
      out << " \\\n        " << Quoted(described);
    }
    out << " \\\n        '--help[describe the command]' \\\n        '*:file:_files' ;;\n";
  }
  out << "    help) (( CURRENT == 2 )) && _describe -t commands command commands ;;\n"
         "  esac\n"
         "}\n"
         "_veldor-tool \"$@\"\n";
}

void WriteFish(std::ostream& out) {
  out << "# fish completion for veldor-tool (made by: veldor-tool completion fish)\n"
         "complete -c veldor-tool -f\n"
         "complete -c veldor-tool -n __fish_use_subcommand -l help -d 'list the commands'\n"
         "complete -c veldor-tool -n __fish_use_subcommand -l version -d 'print the version'\n";
  for (const Command& command : Commands())
    out << "complete -c veldor-tool -n __fish_use_subcommand -a " << command.name << " -d "
        << Quoted(command.summary) << '\n';
  out << "complete -c veldor-tool -n __fish_use_subcommand -a help -d 'describe a command'\n"
         "complete -c veldor-tool -n '__fish_seen_subcommand_from help' -a "
      << Quoted(CommandNames()) << '\n';
  for (const Command& command : Commands()) {
    const std::string when = "-n '__fish_seen_subcommand_from " + std::string(command.name) + "'";
    out << "complete -c veldor-tool " << when << " -F\n";
    for (const Option& option : command.options) {
      const std::string_view bare = option.name.substr(option.name.starts_with("--") ? 2 : 1);
      out << "complete -c veldor-tool " << when << (option.name.starts_with("--") ? " -l " : " -s ")
          << bare;
      const std::vector<std::string> values = ValueWords(option);
      if (!values.empty())
        out << " -x -a " << Quoted(WordList(values));
      else if (option.kind == ValueKind::kNumber)
        out << " -x";
      else if (!option.value.empty())
        out << " -r -F";
      out << " -d " << Quoted(FirstLine(option.help)) << '\n';
    }
  }
}

}  // namespace

int RunCompletion(const Arguments& parsed, std::ostream& out, std::ostream&, const Console&) {
  if (parsed.operands.size() != 1) throw UsageError{"expects one SHELL: bash, zsh or fish"};
  const std::string_view shell = parsed.operands[0];
  if (shell == "bash")
    WriteBash(out);
  else if (shell == "zsh")
    WriteZsh(out);
  else if (shell == "fish")
    WriteFish(out);
  else
    throw UsageError{"no completion for " + std::string(shell) +
                     "; there is one for bash, zsh and fish"};
  return kExitDone;
}

}  // namespace veldor::tool
