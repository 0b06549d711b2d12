// One compiled statement as `fmt` writes it back: its tokens as pieces of
// text, in the letter case of the canonical layout, and what may stand
// between each two of them so that the compiler reads them as before.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "common/source_span.h"
#include "tool/format/statement_lines.h"
#include "tool/script/compilation.h"

namespace veldor::tool::format {

struct StatementSource {
  std::span<const SeenToken> tokens;  // the statement's, in the order consumed
  bool assignment = false;            // its line ends are kept
  std::optional<SourceSpan> remark;   // the remark that follows it on its line
};

// The pieces of the statement, or none when its tokens are not what a
// compiled statement consists of.
std::optional<Pieces> StatementPieces(std::string_view script, const StatementSource& statement);

}  // namespace veldor::tool::format
