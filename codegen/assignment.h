// The assignment: TARGET ":=" OPERAND { OPERATOR OPERAND }, compiled into an
// AssignmentRecord that lists the operands' addresses and the operators'
// numbers in script order. The compiler evaluates nothing.
#pragma once

#include <string_view>

#include "codegen/context.h"

namespace veldor::codegen {

// Compiles an assignment to the upper-cased statement word `target`. A target
// that names no variable ends the run ("Unknown statement"): this is where
// every word that is no statement at all ends up.
void CompileAssignment(Context& context, std::string_view target);

}  // namespace veldor::codegen
