// The statements whose operands are variables, numbers and texts: SETVAR,
// ADDVAR, WAIT, MOVEVAR, PLAY, PRINT, SETPOSITION, PRINTVAR and VIEW.
//
// Each is entered with its Opcode already written. The writes happen exactly
// where the grammar comments place them, so a failing statement leaves a
// predictable partial record: fixed-length records write their NextLink before
// reading anything, PLAY and PRINT read their text first, and PRINTVAR and
// VIEW read every piece before they write.
#pragma once

namespace veldor::codegen {

struct Context;

void CompileNoOperands(Context& context);  // EOF, RETURN, RESET, RETURN2, NOMENU, MENU

// The statements that read operands are kept out of line (noinline), as are
// IF, the label statements, label definitions and the assignment: compiled
// into the statement dispatch, they would all share the registers of the one
// loop over the script's lines, and every operand read would pay for saving
// and restoring them, far more than a call per statement costs.
[[gnu::noinline]] void CompileVariableInteger(Context& context);  // SETVAR, ADDVAR
[[gnu::noinline]] void CompileOneNumber(Context& context);        // WAIT
[[gnu::noinline]] void CompileTwoVariables(Context& context);     // MOVEVAR
[[gnu::noinline]] void CompileText(Context& context);             // PLAY, PRINT
[[gnu::noinline]] void CompileThreeNumbers(Context& context);     // SETPOSITION
[[gnu::noinline]] void CompileVariableText(Context& context);     // PRINTVAR
[[gnu::noinline]] void CompileNumberText(Context& context);       // VIEW

}  // namespace veldor::codegen
