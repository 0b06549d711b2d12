// The Vim syntax file for scripts (editors/vim/syntax/veldor.vim).
#pragma once

#include <string>

#include "lexicon.h"

namespace veldor::gen {

std::string VimSyntax(const Lexicon& lexicon);

}  // namespace veldor::gen
