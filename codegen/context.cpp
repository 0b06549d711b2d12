#include "codegen/context.h"

namespace veldor::codegen {

void Expect(Context& context, char ch) {
  context.scanner.ExpectChar(ch);
  NoteToken(context, source::TokenKind::kPunctuation, context.scanner.LastItem(),
            static_cast<unsigned char>(ch));
}

void FixUpField(Context& context, std::uint16_t fieldOffset, source::FixUpCause cause) {
  context.writer.PatchField(fieldOffset);
  source::Observer* const observer = context.observer();
  if (observer != nullptr && observer->told().fixUps)
    observer->OnFixUp({fieldOffset, context.writer.EndOffset(), cause,
                       context.scanner.RangeOf(context.StatementSpan())});
}

}  // namespace veldor::codegen
