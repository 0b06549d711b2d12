/*
 * Reports tokens and fix-ups to an observer, passing on only what its told() settings ask for.
 * Spans are turned into ranges here, after that test, so unwanted events cost no conversion.
 */
#include "codegen/context.h"

namespace veldor::codegen {

void TellToken(source::Observer& observer, const Context& context, source::TokenKind kind,
               SourceSpan span, std::uint32_t value, double number, std::string_view text) {
  if (observer.told().tokens.Contains(kind))
    observer.OnToken({kind, context.scanner.RangeOf(span), value, number, text});
}

namespace {

// Tells the observer of a fix-up; out of line, as `TellToken` is.
[[gnu::noinline]] void TellFixUp(source::Observer& observer, const Context& context,
                                 std::uint16_t fieldOffset, source::FixUpCause cause) {
  if (observer.told().fixUps)
    observer.OnFixUp({fieldOffset, context.writer.EndOffset(), cause,
                      context.scanner.RangeOf(context.StatementSpan())});
}

}  // namespace

// Patches first and reports second, so the observer hears of a fix-up only once the field is
// filled in.
void FixUpField(Context& context, std::uint16_t fieldOffset, source::FixUpCause cause) {
  context.writer.PatchField(fieldOffset);
  if (source::Observer* observer = context.observer()) [[unlikely]]
    TellFixUp(*observer, context, fieldOffset, cause);
}

}  // namespace veldor::codegen
