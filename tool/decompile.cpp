#include "tool/decompile.h"

#include <algorithm>
#include <ostream>

#include "source/line_reader.h"
#include "tool/adventure_file.h"
#include "tool/cli.h"
#include "tool/command_mains.h"
#include "tool/commands.h"
#include "tool/files.h"
#include "tool/operand_text.h"
#include "tool/statement_text.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kLineLimit = source::kMaxLineLength;
constexpr std::size_t kIndentStep = 2;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndif = "ENDIF";

// Pieces that must share a line, led by one that may begin a line: a key
// with the "(" or "," before it, an operand with the operator after it.
struct Unit {
  std::string text;
  bool spaced = false;
};

std::vector<Unit> Units(const std::vector<Piece>& pieces) {
  std::vector<Unit> units;
  for (const Piece& piece : pieces) {
    if (units.empty() || piece.wraps) {
      units.push_back({piece.text, piece.spaced});
    } else {
      if (piece.spaced) units.back().text += ' ';
      units.back().text += piece.text;
    }
  }
  return units;
}

class ScriptWriter {
 public:
  // A statement at this depth of blocks. Its units fill lines of up to 255
  // characters, and each line is then indented as far as it still fits:
  // the first by the depth, the ones that go on a step further. So a
  // 253-character text stands in the first column of a line of its own.
  void Statement(std::size_t depth, const std::vector<Piece>& pieces) {
    std::vector<std::string> lines;
    for (const Unit& unit : Units(pieces)) {
      const std::size_t gap = unit.spaced ? 1 : 0;
      if (lines.empty() || lines.back().size() + gap + unit.text.size() > kLineLimit) {
        lines.push_back(unit.text);
        continue;
      }
      if (gap != 0) lines.back() += ' ';
      lines.back() += unit.text;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
      Line(Indentation(i == 0 ? depth : depth + 1, lines[i].size()) + lines[i]);
  }

  void Label(std::uint16_t offset) { Line(LabelName(offset) + ':'); }

  std::string Take() { return std::move(script_); }

 private:
  static std::string Indentation(std::size_t depth, std::size_t width) {
    return std::string(std::min(depth * kIndentStep, kLineLimit - width), ' ');
  }

  void Line(const std::string& line) {
    script_ += line;
    script_ += kLineEnd;
  }

  std::string script_;
};

}  // namespace

std::string DecompiledScript(const AdventureReading& reading) {
  if (reading.Refused()) return {};
  ScriptWriter writer;
  std::size_t depth = 0;
  for (std::size_t i = 0; i <= reading.records.size(); ++i) {
    for (std::uint16_t k = 0; k < reading.endifs[i]; ++k)
      writer.Statement(--depth, {{std::string(kEndif)}});
    const std::uint16_t here = i < reading.records.size() ? reading.records[i].offset : reading.size;
    if (reading.HasLabel(here)) writer.Label(here);
    if (i == reading.records.size()) break;
    const DecodedRecord& record = reading.records[i];
    const std::vector<Piece> pieces = StatementPieces(record, TextForm::kRaw);
    if (record.isElse) {
      writer.Statement(depth - 1, pieces);
    } else {
      writer.Statement(depth, pieces);
      if (record.opcode == tables::Opcode::kIf) ++depth;
    }
  }
  return writer.Take();
}

// decompile FILE.ADV [-o SCRIPT]
int RunDecompile(std::span<const std::string_view> arguments, std::ostream& out,
                  std::ostream& err) {
  const Arguments parsed = ParseArguments(arguments, {}, {"-o"});
  if (parsed.operands.size() != 1) throw UsageError{"one AdventureFile expected"};
  const std::string path(parsed.operands[0]);
  const std::optional<std::string> bytes = ReadAdventureFile(path, err);
  if (!bytes) return kExitRefused;
  const AdventureReading reading = ReadAdventure(*bytes);
  if (reading.refusal) {
    ReportRefusal(path, *reading.refusal, err);
    return kExitRefused;
  }
  const std::string script = DecompiledScript(reading);
  const std::optional<std::string_view> output = parsed.Value("-o");
  if (!output) {
    out << script;
    return kExitDone;
  }
  std::string error;
  if (!WriteFileAtomically(std::string(*output), script, error)) {
    err << error << '\n';
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace veldor::tool
