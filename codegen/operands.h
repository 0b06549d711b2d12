// Reading the operands that statements and conditions share. Each ends the
// run when the script gives no such operand.
#pragma once

#include <cstdint>
#include <string>

#include "source/scanner.h"

namespace veldor::codegen {

// A variable word, upper-cased and resolved to its address.
std::uint16_t ReadVariable(source::Scanner& scanner);

// An integer constant as a 16-bit word.
std::uint16_t ReadIntegerOperand(source::Scanner& scanner);

// A real constant.
double ReadNumber(source::Scanner& scanner);

// A text between double quotes, which must close on the line it opens on.
std::string ReadText(source::Scanner& scanner);

}  // namespace veldor::codegen
