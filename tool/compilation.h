// A script compiled in memory with everything the compiler's observer saw:
// the one view of a script that list, check, graph and the editor server
// share, so that none of them parses the script again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/source_span.h"
#include "source/observer.h"

namespace veldor::tool {

// A token as the observer saw it, with its text kept (the observer's own
// view of a name lasts only for the call).
struct SeenToken {
  source::TokenKind kind;
  SourceRange range;
  std::uint32_t value;
  double number;
  std::string text;
};

struct SeenDiagnostic {
  Diagnostic diagnostic;
  SourceRange range;
  std::vector<SourceRange> related;
};

struct Compilation {
  std::vector<SeenToken> tokens;                        // in the order consumed
  std::vector<source::Stretch> stretches;               // in the order met
  std::vector<source::CompiledStatement> statements;    // in script order
  std::vector<source::FixUp> fixUps;
  std::optional<SeenDiagnostic> diagnostic;             // the one that ended the run
  std::vector<std::uint8_t> adventure;                  // the final bytes, fix-ups applied
  std::uint16_t labelCount = 0;                         // label definitions
  bool succeeded = false;
};

// Compiles the script's bytes as `veldor` would, writing nothing.
Compilation Compile(std::string_view script);

}  // namespace veldor::tool
