// The generated regions of the language reference (docs/language.md): the
// tables that come straight from the compiler's tables and limits.
#pragma once

#include "regions.h"

namespace veldor::gen {

RegionContents LanguageReferenceRegions();

}  // namespace veldor::gen
