// Compiled statements as `fmt` writes them back: their tokens as pieces of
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
};

// The pieces of statements that follow one another, and of the remark after
// the last; none when the tokens of one are not what a compiled statement
// consists of.
std::optional<Pieces> StatementPieces(std::string_view script,
                                      std::span<const StatementSource> statements,
                                      std::optional<SourceSpan> remark);

}  // namespace veldor::tool::format
