// The assignment: TARGET ":=" OPERAND { OPERATOR OPERAND }, compiled into an
// AssignmentRecord that lists the operands' addresses and the operators'
// numbers in script order. The compiler evaluates nothing.
#pragma once

namespace veldor::codegen {

struct Context;

// Compiles an assignment to the statement word, its target. A target that
// names no variable ends the run ("Unknown statement"): this is where every
// word that is no statement at all ends up. Out of line, as the statements
// with operands are (see operand_statements.h).
[[gnu::noinline]] void CompileAssignment(Context& context);

}  // namespace veldor::codegen
