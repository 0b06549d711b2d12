/*
 * Joins three results of one compilation into flow records: the statements give offsets and source
 * ranges, the final bytes give the jump targets, and the fix-ups tell which statements are an
 * ELSE. The labels come from the label-definition tokens. The compilation must therefore have kept
 * statements, fix-ups and those tokens, and the script must be the text it was made from, since
 * ranges index into it.
 */
#include "tool/flow/from_script.h"

#include <set>

#include "tables/record_layouts.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kShownLength = 48;  // of a statement's text in its block

// The statement as written, its blanks and line ends run together, cut short
// when long.
std::string ShownStatement(std::string_view script, const SourceRange& range) {
  const std::string_view written =
      script.substr(range.begin.offset, range.end.offset - range.begin.offset);
  std::string shown;
  bool blank = false;
  for (const char ch : written) {
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      // A run of blanks is only remembered here and written as one space before the next
      // character, so blanks at either end vanish.
      blank = !shown.empty();
      continue;
    }
    if (blank) shown += ' ';
    blank = false;
    shown += ch;
  }
  if (shown.size() > kShownLength) shown = shown.substr(0, kShownLength - 3) + "...";
  return shown;
}

// Reads the target from the finished bytes, where forward jumps are already patched. The opcode is
// dereferenced unchecked, so the caller must have skipped statements without one.
std::optional<std::uint16_t> JumpTarget(const std::vector<std::uint8_t>& adventure,
                                        const source::CompiledStatement& statement) {
  const auto field = tables::FieldOffset(*statement.opcode, tables::FieldKind::kJumpTarget);
  if (!field) return std::nullopt;
  const std::size_t at = statement.recordOffset + std::size_t{*field};
  // The target takes two bytes; a field that would reach past the end gives nothing instead of an
  // outside read.
  if (at + 2 > adventure.size()) return std::nullopt;
  // Low byte first: 2C 01 makes 0x012C, which is 300.
  return static_cast<std::uint16_t>(adventure[at] | adventure[at + 1] << 8);
}

// Where each ELSE stands: the statements that complete an IF's JumpTarget by
// an ELSE fix-up.
std::set<std::uint64_t> ElseStatements(const Compilation& compilation) {
  // Keyed by where the statement begins in the source, the same key FlowOfScript looks up for each
  // statement.
  std::set<std::uint64_t> elses;
  for (const source::FixUp& fixUp : compilation.fixUps)
    if (fixUp.cause == source::FixUpCause::kElse) elses.insert(fixUp.completedBy.begin.offset);
  return elses;
}

}  // namespace

FlowInput FlowOfScript(std::string_view script, const Compilation& compilation) {
  FlowInput flow;
  flow.end = static_cast<std::uint16_t>(compilation.adventure.size());
  const std::set<std::uint64_t> elses = ElseStatements(compilation);
  for (const source::CompiledStatement& statement : compilation.statements) {
    // A statement that produced no record has no place in the flow, and this test also guards the
    // opcode dereferences below.
    if (!statement.opcode || statement.recordLength == 0) continue;
    flow.records.push_back(
        {statement.recordOffset,
         static_cast<std::uint16_t>(statement.recordOffset + statement.recordLength),
         *statement.opcode, elses.contains(statement.range.begin.offset),
         JumpTarget(compilation.adventure, statement),
         "line " + std::to_string(statement.range.begin.line),
         ShownStatement(script, statement.range)});
  }
  // A label token's value serves as the offset it marks; the colon matches how labels from an
  // AdventureFile are shown.
  for (const SeenToken& token : compilation.tokens)
    if (token.kind == source::TokenKind::kLabelDefinition)
      flow.labels.push_back(
          {static_cast<std::uint16_t>(token.value), std::string(token.text) + ':'});
  return flow;
}

}  // namespace veldor::tool
