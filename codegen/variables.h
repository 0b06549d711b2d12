// The variable map: a variable word of the script to its 16-bit simulator
// address. A variable word is a name of the VariableTable or a memory
// reference MEM[n], which names the address n directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/source_span.h"
#include "source/scanner.h"

namespace veldor::codegen {

struct Context;

// The address of a VariableTable name (exact, upper-case), or nothing.
std::optional<std::uint16_t> LookupVariable(std::string_view name);

// The same for the word as it reads upper-cased.
std::optional<std::uint16_t> LookupVariableUpperCased(std::string_view word);

struct ResolvedVariable {
  std::optional<std::uint16_t> address;  // nothing when the word names no variable
  SourceSpan span;                       // the word, or the whole memory reference
  bool memoryReference = false;
  std::int64_t writtenIndex = 0;  // MEM[n], with an observer: n before its low 16 bits
};

// The address that a variable word names, as the word reads upper-cased, or
// nothing when it is neither a name nor a memory reference. A memory
// reference whose ']' is not in the word reads on through the scanner.
// MEM[n] whose low 16 bits are 0xFFFF names nothing: that is the bit pattern
// of "not found". `wordSpan` is where the word stands.
ResolvedVariable ResolveVariable(source::Scanner& scanner, std::string_view word,
                                 SourceSpan wordSpan);

// Tells the observer, if any, of a variable that was found.
void NoteVariable(const Context& context, const ResolvedVariable& variable);

}  // namespace veldor::codegen
