// The patterns of the playground's highlighting
// (web/playground/src/highlight-patterns.js), read by its tokenizer.
#pragma once

#include <string>

#include "lexicon.h"

namespace veldor::gen {

std::string CodeMirrorPatterns(const Lexicon& lexicon);

}  // namespace veldor::gen
