// What every statement compiles with: the scanner it reads from and the
// writer it appends to.
#pragma once

#include "codegen/adventure_writer.h"
#include "source/scanner.h"

namespace veldor::codegen {

struct Context {
  source::Scanner& scanner;
  AdventureWriter& writer;
};

}  // namespace veldor::codegen
