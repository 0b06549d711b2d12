// The TextMate grammar for scripts (editors/vscode/syntaxes/veldor.tmLanguage.json),
// used by VS Code and shipped for other editors that read TextMate grammars.
// JSON has no comments, so the grammar is written whole rather than into
// marked regions of a hand-written file.
#pragma once

#include <string>

#include "lexicon.h"

namespace veldor::gen {

std::string TextMateGrammar(const Lexicon& lexicon);

}  // namespace veldor::gen
