// The generated regions of the language reference (docs/language.md): the
// tables that come straight from the compiler's tables and limits, and the
// statements' forms and meanings that the editor server shows.
#pragma once

#include "regions.h"

namespace veldor::gen {

RegionContents LanguageReferenceRegions();

}  // namespace veldor::gen
