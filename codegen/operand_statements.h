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

void CompileNoOperands(Context& context);       // EOF, RETURN, RESET, RETURN2, NOMENU, MENU
void CompileVariableInteger(Context& context);  // SETVAR, ADDVAR
void CompileOneNumber(Context& context);        // WAIT
void CompileTwoVariables(Context& context);     // MOVEVAR
void CompileText(Context& context);             // PLAY, PRINT
void CompileThreeNumbers(Context& context);     // SETPOSITION
void CompileVariableText(Context& context);     // PRINTVAR
void CompileNumberText(Context& context);       // VIEW

}  // namespace veldor::codegen
