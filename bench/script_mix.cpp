/*
 * Draws random scripts that compile to a wanted number of bytes, and remark lines to go with
 * scripts. MixedScript asks Mix for one piece at a time, measures it by compiling it alone, and
 * appends it or throws it away. Mix builds the text of statements from the tables below, while its
 * label lists see to it that a jump finds its target within its own block. A piece is counted in a
 * scratch histogram, which is added to the caller's once the piece is kept. The choices in a Mix
 * come from one generator, so a draw added or removed changes what is drawn after it.
 */
#include "script_mix.h"

#include <array>
#include <cstdio>
#include <vector>

#include "driver/in_process.h"

namespace veldor::bench {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The statements of the mix, each as likely: the keywords, and ":=" for the
// assignment, which has none.
// clang-format off
constexpr std::array<std::string_view, 21> kStatementWords = {
    "EOF",    "IF",       "GOTO",    "PLAY",    "PRINT",  "SETPOSITION", "WAIT",
    "ONCRASH", "GOSUB",   "RETURN",  "SETVAR",  "ADDVAR", "PRINTVAR",    "MOVEVAR",
    "RESET",  "VIEW",     "ONSTALL", "RETURN2", ":=",     "NOMENU",      "MENU",
};
// clang-format on

// Conditions by the kinds of their arguments, in the order of the table.
enum class Arg { kReal, kFrequency, kKey, kVariable, kDigitCode };
struct MixCondition {
  std::string_view name;
  std::vector<Arg> arguments;
};
const std::vector<MixCondition>& Conditions() {
  using enum Arg;
  // Built at the first call and kept until the program ends, so If may hold a reference to an
  // entry.
  static const std::vector<MixCondition> conditions = {
      {"KEY", {kKey}},
      {"BUBBLE", {kReal, kReal, kReal, kReal}},
      {"ALTITUDE", {kReal, kReal}},
      {"DME", {kReal}},
      {"COM", {kFrequency}},
      {"NAV1", {kFrequency}},
      {"NAV2", {kFrequency}},
      {"PITCH", {kReal, kReal}},
      {"BANK", {kReal, kReal}},
      {"HEADING", {kReal, kReal}},
      {"AIRSPEED", {kReal, kReal}},
      {"GROUNDSPEED", {kReal, kReal}},
      {"FLAPS", {kReal, kReal}},
      {"POWER", {kReal, kReal}},
      {"GEARUP", {}},
      {"GEARDOWN", {}},
      {"JETENGINE", {}},
      {"PROPENGINE", {}},
      {"VARTEST", {kVariable, kReal, kReal}},
      {"VARMASK", {kVariable, kKey}},
      {"RADIAL", {kReal, kReal, kReal, kReal}},
      {"GSLOPE", {kReal, kReal, kReal, kReal}},
      {"COURSE", {kReal, kReal}},
      {"CYLINDER", {kReal, kReal, kReal, kReal}},
      {"XPNDR", {kDigitCode}},
      {"ADF", {kDigitCode}},
      {"ALTAGL", {kReal, kReal}},
  };
  return conditions;
}

// clang-format off
constexpr std::array<std::string_view, 24> kVariables = {
    "A",      "B",         "C",        "X",           "Y",       "RESULT",
    "FLAPS",  "GEAR",      "LIGHTS",   "NAV1_VORRAD", "ALTMSL",  "HOUR",
    "RANDOM", "VEL_X",     "OILTMP",   "FUEL_FLOW",   "CLOUD1TOP", "W0DIR",
    "tmpvar", "Mouse_Mode", "WEATHER_TURBULENCE", "CRASH_PROTECTOR", "DMEDIST", "bhp",
};
// clang-format on
constexpr std::string_view kOperators = "+-*/&|^";
constexpr std::string_view kKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcxyz";
constexpr std::array<std::string_view, 12> kTextWords = {
    "Hold",  "the", "centre", "line",  "flaps", "full",
    "climb", "to",  "2000",   "feet,", "turn",  "left",
};

// Writes pieces of script and keeps track of their labels. A new name enters pending_ when a jump
// invents it, or known_ when it is defined at once; a definition moves a pending name to known_.
// So a label is defined once, however many jumps go to it.
class Mix {
 public:
  // The histogram is held by reference: it must outlive the Mix, and its owner may empty it
  // between pieces.
  Mix(std::uint64_t seed, MixHistogram& histogram) : random_(seed), histogram_(histogram) {}

  // Statements at the top level, then the labels that jumps in them wait for.
  std::string Block(int statements) {
    std::string lines;
    for (int i = 0; i < statements; ++i) lines += Statement(0, true);
    while (!pending_.empty()) lines += DefineLabel();
    // Later blocks must not jump back into this one: each block has to compile alone, and this one
    // may yet be thrown away.
    known_.clear();
    return lines;
  }

  // One statement that jumps nowhere and opens no block.
  std::string Simple() {
    while (true) {
      const std::string_view word = kStatementWords[random_.Below(kStatementWords.size())];
      // The word is tested before Of sees it, since Of counts what it writes and a jump could
      // leave a label pending that nobody defines.
      if (word != "IF" && !IsJump(word)) return Line(0, Of(word));
    }
  }

  // A PRINT whose text is `length` characters long.
  std::string Print(std::size_t length) {
    std::string text;
    while (text.size() < length)
      text += std::string(kTextWords[random_.Below(kTextWords.size())]) + " ";
    // Cuts the text to the exact length, in the middle of a word if need be; a length of 0 gives
    // an empty pair of quotes.
    text.resize(length);
    Count(histogram_.statements, "PRINT");
    return Line(0, "PRINT \"" + text + "\"");
  }

 private:
  static bool IsJump(std::string_view word) {
    return word == "GOTO" || word == "GOSUB" || word == "ONCRASH" || word == "ONSTALL";
  }

  static void Count(std::map<std::string, std::uint64_t>& counts, std::string_view key) {
    ++counts[std::string(key)];
  }

  std::string Line(int depth, const std::string& text) {
    // Depth 0 is indented by 2 spaces, depth 3 by 8. DefineLabel relies on the 2.
    return std::string(2 * static_cast<std::size_t>(depth) + 2, ' ') + text + std::string(kLineEnd);
  }

  // A statement with its line end; a label may stand before it.
  std::string Statement(int depth, bool mayDefine) {
    std::string lines;
    // Pending labels get an extra chance of one in four, so that they do not all pile up at the
    // block's end. Statements inside an IF pass false for mayDefine, which keeps labels at the top
    // level.
    if (mayDefine && !pending_.empty() && random_.Below(4) == 0) lines += DefineLabel();
    if (mayDefine && random_.Below(16) == 0) lines += DefineLabel();
    const std::string_view word = kStatementWords[random_.Below(kStatementWords.size())];
    if (word == "IF") return lines + If(depth);
    return lines + Line(depth, Of(word));
  }

  // A label: one a jump waits for, or a new one for later jumps back.
  std::string DefineLabel() {
    std::string name;
    if (!pending_.empty()) {
      const std::size_t which = random_.Below(pending_.size());
      name = pending_[which];
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(which));
    } else {
      name = NewLabel();
    }
    // From here on the name is a target for jumps back.
    known_.push_back(name);
    Count(histogram_.statements, ":");
    // Alone on its line, or before a statement there.
    if (random_.Below(2) == 0) return name + ":" + std::string(kLineEnd);
    // Simple indents by 2 spaces, which are dropped so that the statement follows its label on the
    // same line, as in "L3: RESET".
    return name + ": " + Simple().substr(2);
  }

  std::string NewLabel() {
    // Both prefixes share one counter, so a number is not used twice, even where the prefixes
    // differ.
    return (random_.Below(2) == 0 ? "L" : "Leg_") + std::to_string(labels_++);
  }

  std::string If(int depth) {
    const MixCondition& condition = Conditions()[random_.Below(Conditions().size())];
    Count(histogram_.statements, "IF");
    Count(histogram_.conditions, condition.name);
    // The parentheses are written even for a condition without arguments, as in "IF GEARUP()".
    std::string text =
        std::string(random_.Below(3) == 0 ? "if " : "IF ") + std::string(condition.name) + "(";
    for (std::size_t i = 0; i < condition.arguments.size(); ++i)
      text += (i == 0 ? "" : ", ") + Argument(condition.arguments[i]);
    text += ")";
    // A short IF on one line; the rest on lines of their own, nested.
    if (random_.Below(4) == 0) {
      Count(histogram_.statements, "ENDIF");
      // The jump counts its own GOTO; the ENDIF is part of this text and had to be counted apart.
      return Line(depth, text + " " + Jump("GOTO") + " ENDIF");
    }
    std::string lines = Line(depth, text);
    // Bodies hold at most 3 statements. An IF at depth 4 gets empty ones, since Below(1) leaves
    // only 0, so the recursion stops at five levels of IF.
    const int nested = depth < 4 ? 3 : 0;
    for (std::uint64_t n = random_.Below(nested + 1); n > 0; --n)
      lines += Statement(depth + 1, false);
    if (random_.Below(2) == 0) {
      Count(histogram_.statements, "ELSE");
      lines += Line(depth, "ELSE");
      for (std::uint64_t n = random_.Below(nested + 1); n > 0; --n)
        lines += Statement(depth + 1, false);
    }
    Count(histogram_.statements, "ENDIF");
    return lines + Line(depth, "ENDIF");
  }

  // A jump to a label: back to one defined in the block, or forward.
  std::string Jump(std::string_view keyword) {
    Count(histogram_.statements, keyword);
    std::string target;
    // With both lists filled, half of the jumps go back, a quarter share a label that is already
    // waited for, and a quarter invent one. Only an invented name is added to pending_; adding a
    // shared one again would define it twice.
    if (!known_.empty() && random_.Below(2) == 0) {
      target = known_[random_.Below(known_.size())];
    } else if (!pending_.empty() && random_.Below(2) == 0) {
      target = pending_[random_.Below(pending_.size())];
    } else {
      target = NewLabel();
      pending_.push_back(target);
    }
    return std::string(keyword) + " " + target;
  }

  // The text of a statement other than IF, on one line or, for an
  // assignment carried on, two.
  std::string Of(std::string_view word) {
    // Jump does its own counting, so this return has to come before the Count below.
    if (IsJump(word)) return Jump(word);
    Count(histogram_.statements, word);
    if (word == "PLAY" || word == "PRINT") return std::string(word) + " " + Text();
    if (word == "SETPOSITION") return "SETPOSITION(" + Real() + ", " + Real() + ", " + Real() + ")";
    if (word == "WAIT") return "WAIT(" + Real() + ")";
    if (word == "SETVAR" || word == "ADDVAR")
      return std::string(word) + "(" + Variable() + ", " + Integer() + ")";
    if (word == "PRINTVAR") return "PRINTVAR(" + Variable() + ", " + Text() + ")";
    if (word == "MOVEVAR") return "MOVEVAR(" + Variable() + ", " + Variable() + ")";
    if (word == "VIEW") return "VIEW(" + Real() + ", " + Text() + ")";
    if (word == ":=") return Assignment();
    // What is left are the words without arguments, one in four of them in lower case.
    return random_.Below(4) == 0 ? Lower(word) : std::string(word);
  }

  static std::string Lower(std::string_view word) {
    std::string lower(word);
    for (char& ch : lower)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
  }

  std::string Assignment() {
    // The order matters: `shape` is an index into these names and is compared by number below.
    constexpr std::array<std::string_view, 5> kShapes = {
        "assignment: plain", "assignment: onto a memory reference",
        "assignment: colon and equals sign apart", "assignment: carried onto the next line",
        "assignment: operators touching operands"};
    const std::uint64_t shape = random_.Below(kShapes.size());
    Count(histogram_.operands, kShapes[shape]);
    std::string text =
        (shape == 1 ? Memory() : Name()) + (shape == 2 ? " : = " : " := ") + Operand();
    const std::uint64_t operators = random_.Below(5);
    for (std::uint64_t i = 0; i < operators; ++i) {
      const char op = kOperators[random_.Below(kOperators.size())];
      // The line breaks after the operator, so the first line ends in one and the operand opens
      // the next, as in "X := A +" and then "B".
      if (shape == 3 && i == 0)
        text += std::string(" ") + op + std::string(kLineEnd) + "      " + Operand();
      else if (shape == 4)
        text += std::string(" ") + op + Operand();  // the operator touches its operand
      else
        text += std::string(" ") + op + " " + Operand();
    }
    return text;
  }

  std::string Operand() { return random_.Below(4) == 0 ? Memory() : Name(); }

  std::string Name() {
    Count(histogram_.operands, "variable name");
    return std::string(kVariables[random_.Below(kVariables.size())]);
  }

  std::string Memory() {
    Count(histogram_.operands, "memory reference");
    const std::uint64_t address = random_.Between(256, 30000);
    // Three spellings of one address: 4600 comes out as MEM[4600], MEM[$11F8] or mem[ 4600 ]. The
    // largest address, 30000, is 7530 in hexadecimal, so four digits are enough.
    switch (random_.Below(3)) {
      case 0: return "MEM[" + std::to_string(address) + "]";
      case 1: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04llX", static_cast<unsigned long long>(address));
        return "MEM[$" + std::string(hex) + "]";
      }
      default: return "mem[ " + std::to_string(address) + " ]";
    }
  }

  std::string Variable() { return random_.Below(3) == 0 ? Memory() : Name(); }

  std::string Text() {
    std::string text;
    for (std::uint64_t n = random_.Between(1, 8); n > 0; --n)
      text += (text.empty() ? "" : " ") + std::string(kTextWords[random_.Below(kTextWords.size())]);
    return "\"" + text + "\"";
  }

  // A real in one of its written forms.
  std::string Real() {
    // Both numbers are drawn whatever the form. With 1200 and 37 the forms are 1200, -1200,
    // 1200.37, -1200.37, .37 and, say, 37E2. The fraction is not padded, so a 5 gives .5 and not
    // .05.
    auto whole = std::to_string(random_.Below(3000));
    const auto fraction = std::to_string(random_.Between(1, 99));
    switch (random_.Below(6)) {
      case 0: Count(histogram_.operands, "real: whole"); return whole;
      case 1: Count(histogram_.operands, "real: negative"); return "-" + whole;
      case 2: Count(histogram_.operands, "real: fraction"); return whole + "." + fraction;
      case 3:
        Count(histogram_.operands, "real: negative fraction");
        return "-" + whole + "." + fraction;
      case 4: Count(histogram_.operands, "real: point first"); return "." + fraction;
      default:
        Count(histogram_.operands, "real: exponent");
        return fraction + "E" + std::to_string(random_.Below(3));
    }
  }

  // An integer in one of its written forms.
  std::string Integer() {
    const std::uint64_t value = random_.Below(30000);
    switch (random_.Below(3)) {
      case 0: Count(histogram_.operands, "integer: decimal"); return std::to_string(value);
      case 1: Count(histogram_.operands, "integer: negative"); return "-" + std::to_string(value);
      default: {
        Count(histogram_.operands, "integer: hexadecimal");
        // Values stay below 30000, so the longest text is a "$" and four digits, which fits with
        // its null.
        char hex[8];
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
        return hex;
      }
    }
  }

  std::string Argument(Arg kind) {
    switch (kind) {
      case Arg::kReal: return Real();
      case Arg::kFrequency: {
        Count(histogram_.operands, "frequency");
        const std::uint64_t hundredths = random_.Below(100);
        // Hundredths below 10 need the zero: 5 gives 121.05, where 121.5 would be another
        // frequency.
        return std::to_string(random_.Between(108, 136)) + (hundredths < 10 ? ".0" : ".") +
               std::to_string(hundredths);
      }
      case Arg::kKey:
        if (random_.Below(2) == 0) {
          Count(histogram_.operands, "key: quoted");
          return "\"" + std::string(1, kKeys[random_.Below(kKeys.size())]) + "\"";
        }
        Count(histogram_.operands, "key: scan code");
        return std::to_string(random_.Between(1, 88));
      case Arg::kVariable: return Variable();
      case Arg::kDigitCode:
        Count(histogram_.operands, "digit code");
        return std::to_string(random_.Below(7778));
    }
    return "";
  }

  SeededRandom random_;
  MixHistogram& histogram_;
  std::vector<std::string> pending_;  // labels jumped to before their definition
  std::vector<std::string> known_;    // labels of this block already defined
  // Not reset between blocks, so names stay unique over the whole script; a block thrown away only
  // leaves a gap in the numbers.
  std::uint64_t labels_ = 0;
};

// The bytes a self-contained piece of script compiles to; 0 when it fails.
std::size_t CompiledSize(const std::string& script) {
  const driver::InProcessResult result =
      driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
  return result.exitStatus == 0 ? result.adventure.size() : 0;
}

// Statements at the top level of a block; those nested in an IF or standing behind a label come on
// top.
constexpr int kBlockStatements = 24;
// With the indent, the keyword and the quotes, a text of 240 characters makes a line of 250.
constexpr std::size_t kLongestPrintText = 240;

}  // namespace

std::uint64_t SeededRandom::Next() {
  // Only the fixed step changes the state. The mixing below works on the copy `z`, so the output
  // does not feed back into the sequence.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

void MixHistogram::Add(const MixHistogram& other) {
  // A key that is not there yet starts from 0, so histograms with different keys can be added.
  for (const auto& [key, count] : other.statements) statements[key] += count;
  for (const auto& [key, count] : other.conditions) conditions[key] += count;
  for (const auto& [key, count] : other.operands) operands[key] += count;
}

// Blocks while a whole one still fits with room to spare, then single
// statements, then one PRINT whose text takes the last bytes. Each piece is
// self-contained, so its size is what it adds wherever it stands. A piece
// that would not fit is drawn again, and counted only once it is kept.
std::string MixedScript(std::uint64_t seed, std::size_t adventureBytes, MixHistogram& histogram) {
  // The Mix writes its counts into this object, which is why it is emptied by assignment after
  // each piece.
  MixHistogram drawn;
  Mix mix(seed, drawn);
  // What a PRINT costs before its text, measured on an empty one. The probe is not part of the
  // script, so its counts are dropped.
  const std::size_t printOverhead = CompiledSize(mix.Print(0));
  drawn = {};
  std::string script;
  std::size_t room = adventureBytes;
  const auto keep = [&](const std::string& piece, std::size_t size) {
    script += piece;
    room -= size;
    histogram.Add(drawn);
    drawn = {};
  };
  while (true) {
    const std::string block = mix.Block(kBlockStatements);
    const std::size_t size = CompiledSize(block);
    // The block that comes too close to the limit is given up and ends this phase, leaving the gap
    // to smaller pieces.
    if (size + 2048 > room) break;
    keep(block, size);
  }
  drawn = {};
  // The loop runs until one PRINT can fill the rest. If a PRINT cost 10 bytes, a room of 300 would
  // call for another statement; one of 60 bytes would leave 240, and the PRINT would take 230
  // characters.
  while (room > printOverhead + kLongestPrintText) {
    const std::string statement = mix.Simple();
    const std::size_t size = CompiledSize(statement);
    // The room must not fall below printOverhead: it is unsigned, and the subtraction for the last
    // PRINT relies on this.
    if (size + printOverhead <= room) keep(statement, size);
    drawn = {};
  }
  // This counts on each character of the text adding one byte to the compiled size.
  const std::string print = mix.Print(room - printOverhead);
  keep(print, CompiledSize(print));
  return script;
}

// The words are drawn once, from the same generator as the lines, so the seed settles both and
// Next only picks among them.
RemarkLines::RemarkLines(std::uint64_t seed) : random_(seed) {
  constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (std::string& word : vocabulary_)
    for (std::uint64_t n = random_.Between(1, 9); n > 0; --n)
      word += kCharacters[random_.Below(kCharacters.size())];
}

// The line comes without a line end, unlike the pieces from Mix; the caller has to add it.
std::string RemarkLines::Next() {
  constexpr std::array<std::size_t, 4> kIndents = {0, 2, 4, 8};
  std::string line(kIndents[random_.Below(kIndents.size())], ' ');
  // One line in ten is blank: its indent alone, or nothing at all when the indent is 0.
  if (random_.Below(10) == 0) return line;
  line += ";";
  for (std::uint64_t n = random_.Between(2, 14); n > 0; --n)
    line += " " + vocabulary_[random_.Below(std::size(vocabulary_))];
  return line;
}

}  // namespace veldor::bench
