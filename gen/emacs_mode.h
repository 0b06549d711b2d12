// The word lists of the Emacs mode (editors/emacs/veldor-mode.el), which the
// mode's highlighting is made from.
#pragma once

#include <string>

#include "lexicon.h"

namespace veldor::gen {

// The lines of the region "words": one defconst each for the statement
// keywords, the conditions and the variables, in table order.
std::string EmacsWords(const Lexicon& lexicon);

}  // namespace veldor::gen
