// A script compiled in memory with everything the compiler's observer saw:
// the one view of a script that list, check, graph and the editor server
// share, so that none of them parses the script again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/source_span.h"
#include "source/observer.h"

namespace veldor::tool {

// A token as the observer saw it. The observer's own view of its text lasts
// only for the call; this one looks into the compilation's `TextStore`. A
// script holds thousands: the members leave no padding.
struct SeenToken {
  source::TokenKind kind;
  std::uint32_t value;
  SourceRange range;
  double number;
  std::string_view text;
};

// Where the texts of a compilation's tokens are kept: in blocks that never
// move, so a view into them lasts as long as the compilation, moved or not.
class TextStore {
 public:
  // A copy of `text` that lives as long as the store.
  std::string_view Keep(std::string_view text);

 private:
  static constexpr std::size_t kBlockSize = 4096;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t lastSize_ = 0;  // the bytes of the last block
  std::size_t room_ = 0;      // ... and those still free at its end
};

struct SeenDiagnostic {
  Diagnostic diagnostic;
  SourceRange range;
  std::vector<SourceRange> related;
};

// The parts of what the observer saw that a compilation keeps. A command
// that reads only some of them spares the time and memory of the rest,
// which stay empty; the diagnostic, the bytes and the counts are always kept.
using Kept = source::Told;

// Move-only: the tokens' texts look into its own store.
struct Compilation {
  TextStore texts;
  std::vector<SeenToken> tokens;                      // in the order consumed
  std::vector<source::Stretch> stretches;             // in the order met
  std::vector<source::CompiledStatement> statements;  // in script order
  std::vector<source::FixUp> fixUps;
  std::optional<SeenDiagnostic> diagnostic;  // the one that ended the run
  std::vector<std::uint8_t> adventure;       // the final bytes, fix-ups applied
  std::uint16_t labelCount = 0;              // label definitions
  bool succeeded = false;
  Kept kept;  // what was kept of the rest
};

// Compiles the script's bytes as `veldor` would, writing nothing. An
// observer `beside` the compilation is told as well, of what it asks for, as
// it happens: what it keeps of that, the compilation need not.
Compilation Compile(std::string_view script, Kept kept = {}, source::Observer* beside = nullptr);

}  // namespace veldor::tool
