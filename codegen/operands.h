// Reading the operands that statements and conditions share. Each ends the
// run when the script gives no such operand, and tells the observer, if any,
// of the token it read.
#pragma once

#include <cstdint>
#include <string_view>

#include "codegen/context.h"
#include "common/source_span.h"
#include "source/scanner.h"

namespace veldor::codegen {

// A value read from the script, with where it stands.
template <typename Value>
struct Operand {
  Value value;
  SourceSpan span;
};

// The next word; none ends the run ("Unexpected end of file").
std::string_view RequireWord(source::Scanner& scanner);

// A variable word, in any letter case, resolved to its address.
std::uint16_t ReadVariable(Context& context);

// An integer constant, not yet told to the observer: its caller knows what
// it is written as.
Operand<std::int16_t> ReadInteger(Context& context);

// A real constant, not yet told to the observer.
Operand<double> ReadReal(Context& context);

// A real constant that is written as FixedPoint.
Operand<double> ReadNumber(Context& context);

// Appends a number read by `ReadNumber`; one too large for FixedPoint ends
// the run ("Error in constant") at the number.
void WriteNumber(Context& context, const Operand<double>& number);

// A text between double quotes, which must close on the line it opens on;
// it holds until the scanner reads another line.
std::string_view ReadText(Context& context);

}  // namespace veldor::codegen
