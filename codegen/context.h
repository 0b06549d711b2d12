// What every statement compiles with: the scanner it reads from, the writer
// it appends to, the label table and the block stack, and the statement under
// way. Every statement compiler takes it, and nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "codegen/adventure_writer.h"
#include "codegen/blocks.h"
#include "codegen/labels.h"
#include "source/observer.h"
#include "source/scanner.h"
#include "tables/statement_table.h"

namespace veldor::codegen {

struct Context {
  source::Scanner& scanner;
  AdventureWriter& writer;
  Labels& labels;
  Blocks& blocks;
  // The statement under way: its word as it stands in the script (it holds
  // until the scanner reads another line), and where the word stands.
  std::string_view word;
  SourceSpan wordSpan;
  tables::Opcode opcode = tables::Opcode::kUnused;  // a keyword's, once looked up

  // From the statement word to the last byte consumed so far.
  SourceSpan StatementSpan() const { return {wordSpan.begin, scanner.ConsumedEnd()}; }
  source::Observer* observer() const { return scanner.observer(); }
};

// Tells the observer of a token. Kept out of line: only a run with an
// observer takes it, and the token it builds would cost every other run
// registers saved and restored around each statement's reads.
[[gnu::noinline]] void TellToken(source::Observer& observer, const Context& context,
                                 source::TokenKind kind, SourceSpan span, std::uint32_t value,
                                 double number, std::string_view text);

// Tells the observer, if there is one, of a token the statement consumed.
inline void NoteToken(const Context& context, source::TokenKind kind, SourceSpan span,
                      std::uint32_t value, double number = 0, std::string_view text = {}) {
  if (source::Observer* observer = context.observer()) [[unlikely]]
    TellToken(*observer, context, kind, span, value, number, text);
}

// `ExpectChar` of the scanner, told to the observer as punctuation. Always
// compiled in: statements expect a character at nearly every step, and a call
// for each costs more than the few steps of a character on the line.
[[gnu::always_inline]] inline void Expect(Context& context, char ch) {
  context.scanner.ExpectChar(ch);
  NoteToken(context, source::TokenKind::kPunctuation, context.scanner.LastItem(),
            static_cast<unsigned char>(ch));
}

// `PatchField` of the writer, told to the observer as a fix-up that the
// statement under way completes.
void FixUpField(Context& context, std::uint16_t fieldOffset, source::FixUpCause cause);

}  // namespace veldor::codegen
