/*
 * Describes the subcommands in constant tables and reads a command line by them. A row of
 * kCommands joins a command's name and help to its option rows and to the function that runs it.
 * ParseArguments takes such option rows as its whole grammar, so a new option needs a row here and
 * code in its command that asks for it. The result keeps the options in the order given; Has,
 * Value and Values then look them up by name. A word that breaks the grammar is thrown as a
 * UsageError at once.
 */
#include "tool/cli/commands.h"

#include <algorithm>
#include <array>

#include "tool/cli/command_mains.h"

namespace veldor::tool {

namespace {

// Each command's options, one row each, in the order its help lists them.
constexpr Option kDecompileOptions[] = {
    {"-o", "SCRIPT", "write the script to SCRIPT instead (complete or not at all)"},
};
// The value word has no '|', so it is only a placeholder for the help and any file name is
// accepted.
constexpr Option kListOptions[] = {
    {"-o", "LISTING", "write the listing to LISTING instead (complete or not at all)"},
};
// A value word with '|' in it is also the list of words allowed: "text|json" is split by
// ChoicesOf, and Checked refuses the rest. RunCheck relies on this when it takes every format but
// "json" as text. Adding a word here therefore needs a case there.
constexpr Option kCheckOptions[] = {
    {"--werror", "", "count warnings as errors"},
    {"-W", "NAME",
     "what becomes of the warning NAME: -Wno-NAME off,\n"
     "-Werror=NAME an error, -Wno-error=NAME or -WNAME a warning\n"
     "again; in the order given, after --werror",
     true, ValueKind::kWarning},
    {"--format", "text|json", "text (the default), or one JSON array of findings, for tools"},
    {"--color", "auto|always|never",
     "each finding's line and a caret under its place, in colour\n"
     "(auto, the default: on a terminal; no colour when\n"
     "NO_COLOR is set)"},
};
// An empty value word makes --adv a plain flag. In "graph --adv FILE.ADV" the file is an operand,
// and "--adv=FILE.ADV" is refused as an unknown option.
constexpr Option kGraphOptions[] = {
    {"--adv", "", "read the flow from the AdventureFile FILE.ADV"},
};
// All three are flags, and the parser accepts them in any combination. Which of them exclude each
// other is not expressed in these rows.
constexpr Option kFmtOptions[] = {
    {"-i", "",
     "rewrite each script in place (atomically; unchanged when it\n"
     "is laid out already or is refused)"},
    {"--check", "",
     "write no script; name each script not laid out on standard\n"
     "error (FILE: not in the canonical layout), exit status 1"},
    {"--crlf", "",
     "first turn each LF before the first Ctrl-Z into CR LF, in a\n"
     "script that has no CR before it (LF line ends, which veldor\n"
     "refuses); when the converted script does not compile, it is\n"
     "printed or written as converted and its error reported.\n"
     "Not with --check."},
};
// The false only fills the place of `attached`, so that the value's kind can follow it. The number
// may come as "--clientProcessId=42" or as the next argument; the parser here does not look at the
// kind.
constexpr Option kLspOptions[] = {
    {"--stdio", "", "the transport, which clients often name; the only one"},
    {"--clientProcessId", "N",
     "the client's process, which clients often name; the\n"
     "server ends with its input instead",
     false, ValueKind::kNumber},
};
constexpr Option kNewOptions[] = {
    {"--vscode", "",
     "also write .vscode/settings.json, which has VS Code open the\n"
     "folder's .TXT scripts as adventure scripts"},
};

// One row per command, in the order the usage lists them.
constexpr std::array<Command, 9> kCommands{{
    {"new", "[--vscode] NAME", "start an adventure: write the script NAME.TXT to begin from",
     "Writes NAME.TXT (NAME as given when it has an extension of its own), a\n"
     "short commented lesson with CR LF line ends that veldor compiles as it\n"
     "is, its first line a remark that tells Vim the language. An existing file\n"
     "is never replaced: when NAME.TXT (or, with --vscode, .vscode/settings.json\n"
     "beside it) exists, nothing is written and the exit status is 1.\n",
     kNewOptions, RunNew},
    {"dump",
     "FILE.ADV",
     "show an AdventureFile record by record",
     "Prints one line per record: its offset, its bytes in hex (a record of more than\n"
     "eight bytes goes on over the next lines) and the statement it compiles from.\n"
     "Variables are named by the first VariableTable name for their address, or\n"
     "MEM[$hhhh]; numbers are the shortest decimal that encodes to the same bytes;\n"
     "texts are quoted, with \\n, \\t, \\0, \\\\ and \\xHH for the bytes a terminal\n"
     "would not show; each JumpTarget is shown as \"-> OFFSET <what is there>\".\n"
     "A file that no script compiles to is refused after the records that decoded:\n"
     "FILE: offset 0x00A4: reason, exit status 1.\n",
     {},
     RunDump},
    {"decompile", "FILE.ADV [-o SCRIPT]", "write a script that compiles to the same bytes",
     "Writes a script (to standard output, or to SCRIPT, which is replaced only\n"
     "once it is complete) with CR LF line ends that veldor compiles to exactly the\n"
     "bytes of FILE.ADV: one statement per line, blocks indented, a label named\n"
     "after its offset (L0042:) where a jump lands. A GOTO that ends where its IF\n"
     "jumps and jumps forward over whole blocks comes back as ELSE. The script\n"
     "defines only the labels that jumps use, so its label count may differ from\n"
     "the original's. A file that no script compiles to is refused as by dump, and\n"
     "nothing is written; nor when SCRIPT is FILE.ADV itself.\n",
     kDecompileOptions, RunDecompile},
    {"list", "SCRIPT [-o LISTING]",
     "list each script line beside the offset and bytes it compiled to",
     "Compiles SCRIPT in memory (no AdventureFile is written) and prints every\n"
     "line with its number, the offset and the final bytes of the records that\n"
     "the statements starting on it produced, then the line itself. Eight bytes\n"
     "a row; a '-' after the bytes means the next row goes on. A control\n"
     "character in a line is shown as ^ and a letter (^Z for Ctrl-Z).\n"
     "After an error the listing stops at the line of the fault and the\n"
     "diagnostic follows, as check prints it; the exit status is then 1.\n"
     "A SCRIPT of - is standard input.\n",
     kListOptions, RunList},
    {"check", "[--werror] [-W...] [--format=text|json] [--color=WHEN] SCRIPT...",
     "report errors and warnings at their places, as FILE:LINE:COLUMN",
     "Compiles each SCRIPT in memory and reports the compiler's error at the\n"
     "place of its cause (for LF-only line ends at 1:1), naming the word at\n"
     "fault and the name most likely meant, with a note for each other place\n"
     "of the cause or the fix; and a warning for each trap of the language,\n"
     "shown with its name ([-Wunused-label]):\n"
     "  lone-lf          a lone LF among CR LF line ends, outside a text\n"
     "  byte-order-mark  a UTF-8 byte-order mark\n"
     "  long-line        a line beyond 255 characters: the rest is ignored\n"
     "  left-over        a line's last character that is never read\n"
     "  stored-value     a value stored other than written: an integer outside\n"
     "                   -32768..65535, a number's integer part outside\n"
     "                   -32768..32767, a MEM address outside 0..65535, a code of\n"
     "                   more than four digits, a frequency's digits\n"
     "  unused-label     a label defined but never used\n"
     "Exit status 0 when no script has an error, 1 otherwise. A SCRIPT of - is\n"
     "standard input, named <stdin>.\n",
     kCheckOptions, RunCheck},
    {"graph", "SCRIPT | --adv FILE.ADV", "print the flow of an adventure as a Graphviz DOT graph",
     "Prints the flow of SCRIPT (or, with --adv, of an AdventureFile) as a\n"
     "directed graph in the DOT language: each run of statements that is\n"
     "entered only at its start is a node, named by its label or its first\n"
     "line; edges lead on to the next run, to jumps (goto), calls (gosub), the\n"
     "ONCRASH and ONSTALL handlers, and to both branches of every IF (true,\n"
     "false). EOF, RETURN, RETURN2 and RESET end the flow where they stand.\n"
     "Render it with: veldor-tool graph lesson.TXT | dot -Tsvg -o lesson.svg\n",
     kGraphOptions, RunGraph},
    {"fmt", "[--crlf] [-i | --check] SCRIPT...", "lay scripts out in the canonical layout",
     "Prints each script in the canonical layout (columns counted from 1):\n"
     "\n"
     "  label                     first column\n"
     "  statement                 column 9, two further in for each open IF block\n"
     "  statement after a label   column 9, or one blank after a long label\n"
     "  IF block on one line      on one line, while it fits\n"
     "  other statements          one to a line\n"
     "  continuation line         four blanks further in than its statement\n"
     "  remark after a statement  column 39, aligned on consecutive lines\n"
     "  remark line               first column if written there, else the statements'\n"
     "  blank lines               a run of them as one\n"
     "\n"
     "Within a line the layout depends on the words alone: keywords, conditions\n"
     "and variables in upper case, one blank after a comma and around := and the\n"
     "operators, CR LF line ends. A label alone on its line, a remark line in the\n"
     "first column, an IF block on one line and an assignment's line ends are\n"
     "kept. A line that would pass 255 characters gives way: the remark padding\n"
     "first, then the label column, then the indentation. Lines the compiler\n"
     "reads otherwise (a line of one character, a character left over after a\n"
     "statement, a line over 255 characters, what follows a Ctrl-Z) stay as they\n"
     "stand. The layout compiles to the same AdventureFile; fmt checks that before\n"
     "it writes anything.\n"
     "\n"
     "A script that does not compile is not laid out: its diagnostic goes to\n"
     "standard error as FILE:LINE:COLUMN: error: MESSAGE, with exit status 1.\n"
     "So fmt --crlf -i SCRIPT is the fix for a script saved with LF line ends.\n"
     "A SCRIPT of - is standard input (once; not with -i).\n",
     kFmtOptions, RunFmt},
    {"lsp", "[--stdio] [--clientProcessId=N]",
     "serve editors as a language server on standard input and output",
     "Speaks the Language Server Protocol over standard input and output:\n"
     "diagnostics (those of check), hover, definition, references, rename,\n"
     "symbols, folding, completion and formatting (the layout of fmt) for\n"
     "adventure scripts. Messages go to standard output only; what the client\n"
     "is not told goes to standard error. Each warning carries its name as the\n"
     "diagnostic's code; initializationOptions.warnings, an array of -W words\n"
     "as check takes them, sets what becomes of each.\n",
     kLspOptions, RunLsp},
    {"completion",
     "bash|zsh|fish",
     "print the shell's completion script for veldor-tool",
     "Prints the script with which bash, zsh or fish completes veldor-tool's\n"
     "commands, their options and the options' values; the package installs\n"
     "all three. To try one without installing it, in bash:\n"
     "  source <(veldor-tool completion bash)\n",
     {},
     RunCompletion},
}};

// Attached options are passed over, so a bare "-W" finds no row here and ends as an unknown option
// instead of taking the next argument as its value.
const Option* FindOption(std::span<const Option> options, std::string_view name) {
  for (const Option& option : options)
    if (option.name == name && !option.attached) return &option;
  return nullptr;
}

// The attached option whose name begins the argument, with more after it.
const Option* FindAttached(std::span<const Option> options, std::string_view argument) {
  // The argument must be longer than the name: "-W" alone does not match, "-Wlong-line" does. The
  // first matching row wins, so if one attached name began another, the longer one would have to
  // stand first.
  for (const Option& option : options)
    if (option.attached && argument.size() > option.name.size() &&
        argument.starts_with(option.name))
      return &option;
  return nullptr;
}

// A value as its option allows it: any file name, or one of a choice's words.
std::string_view Checked(const Option& option, std::string_view value) {
  // An empty list means that the value is free. Otherwise the match is exact, case included:
  // "--format=xml" gives "option --format takes text|json, not 'xml'".
  const std::vector<std::string_view> choices = ChoicesOf(option);
  if (!choices.empty() && std::find(choices.begin(), choices.end(), value) == choices.end())
    throw UsageError{"option " + std::string(option.name) + " takes " + std::string(option.value) +
                     ", not '" + std::string(value) + "'"};
  return value;
}

}  // namespace

// The table lasts as long as the program, so this span and the pointers from FindCommand stay
// valid.
std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

bool Arguments::Has(std::string_view option) const {
  // The names stored are those of the option table, without any value, so ask for "--format", not
  // "--format=json".
  return std::any_of(options.begin(), options.end(),
                     [&](const auto& entry) { return entry.first == option; });
}

std::optional<std::string_view> Arguments::Value(std::string_view option) const {
  // Searched from the back, so the last one given wins: "--format=json --format=text" yields
  // "text". A flag that was given yields an empty value, not nothing.
  for (auto entry = options.rbegin(); entry != options.rend(); ++entry)
    if (entry->first == option) return entry->second;
  return std::nullopt;
}

std::vector<std::string_view> Arguments::Values(std::string_view option) const {
  std::vector<std::string_view> values;
  // Repeats are kept in command-line order, which the -W words depend on, since a later one may
  // undo an earlier one.
  for (const auto& [name, value] : options)
    if (name == option) values.push_back(value);
  return values;
}

std::vector<std::string_view> ChoicesOf(const Option& option) {
  std::vector<std::string_view> choices;
  // Without this early return a plain placeholder such as "SCRIPT" would become a choice of one
  // word, and Checked would refuse every real file name.
  if (option.value.find('|') == std::string_view::npos) return choices;
  std::string_view rest = option.value;
  while (true) {
    const std::size_t bar = rest.find('|');
    // For "auto|always|never" the first bar is at 4: "auto" is taken and "always|never" is left.
    // At the last word no bar is found, and substr with npos takes all that remains. The words are
    // views into the option's own text.
    choices.push_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) return choices;
    rest.remove_prefix(bar + 1);
  }
}

// Takes the arguments from left to right, and options and operands may be mixed. The order of the
// tests matters: "--" first, then operands, attached options, and last the options that may have
// "=". Missing or surplus operands are not judged here but by the command, as RunCheck does.
Arguments ParseArguments(std::span<const std::string_view> arguments,
                         std::span<const Option> options) {
  Arguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Everything after "--" is an operand, even a name that begins with '-'. The "--" itself is
    // dropped; as the last argument it adds nothing.
    if (argument == "--") {
      parsed.operands.insert(parsed.operands.end(),
                             arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             arguments.end());
      break;
    }
    // A lone "-", which commands take as standard input, is too short to be an option and becomes
    // an operand, as does an empty argument.
    if (argument.size() < 2 || argument.front() != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    // Tried before the argument is split at '='. "-Werror=long-line" is stored as "-W" with the
    // value "error=long-line"; split first, it would be looked up as "-Werror", which no row has.
    if (const Option* attached = FindAttached(options, argument)) {
      parsed.options.emplace_back(attached->name,
                                  Checked(*attached, argument.substr(attached->name.size())));
      continue;
    }
    // Only the first '=' splits, so a value may hold more of them: "-o=a=b" gives "a=b". With no
    // '=' the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const Option* option = FindOption(options, name);
    // A flag given a value is refused like a name that no row has: "--werror=1" is an unknown
    // option. The message quotes the argument as it was typed.
    if (option == nullptr || (option->value.empty() && equals != std::string_view::npos))
      throw UsageError{"unknown option " + std::string(argument)};
    // A flag is stored with an empty value and leaves the next argument alone.
    if (option->value.empty()) {
      parsed.options.emplace_back(option->name, "");
    } else if (equals != std::string_view::npos) {
      parsed.options.emplace_back(option->name, Checked(*option, argument.substr(equals + 1)));
    } else if (i + 1 < arguments.size()) {
      // The increment makes the loop skip the value. The next argument is taken whatever it looks
      // like, so after "-o" even "--" or a word with a leading '-' is the value.
      parsed.options.emplace_back(option->name, Checked(*option, arguments[++i]));
    } else {
      // Reached only when the option is the last argument and has no '='.
      throw UsageError{"option " + std::string(name) + " needs a value"};
    }
  }
  return parsed;
}

}  // namespace veldor::tool
