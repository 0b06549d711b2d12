// libFuzzer target for the AdventureFile reader: arbitrary bytes as an
// AdventureFile, given to dump and decompile. Neither may crash; a refusal
// names an offset within the file (or its end), after records that run back
// to back from its start; and a file the reader takes is exactly what veldor
// compiles its decompiled script to, so the reader takes nothing that no
// script can produce.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tool/adventure/dump.h"
#include "tool/adventure/reader.h"
#include "tool/adventure/round_trip_check.h"

namespace {

void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "\n*** invariant violated: %s\n", what.c_str());
  std::abort();
}

// The records decoded run back to back from offset 0.
void RequireContiguous(const veldor::tool::AdventureReading& reading) {
  std::size_t next = 0;
  for (const veldor::tool::DecodedRecord& record : reading.records) {
    Require(record.offset == next && record.length >= 4, "records back to back from offset 0");
    next = record.End();
  }
  Require(next <= reading.bytes.size(), "records within the file");
  if (!reading.refusal) Require(next == reading.bytes.size(), "records cover the whole file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const veldor::tool::AdventureReading reading = veldor::tool::ReadAdventure(file);
  std::ostringstream dump;
  veldor::tool::WriteDump(reading, dump);
  RequireContiguous(reading);
  if (reading.refusal) {
    // A field cut short at the end of the file is named at that end.
    Require(reading.refusal->offset <= size, "a refusal names an offset within the file");
    Require(!reading.refusal->reason.empty(), "a refusal gives its reason");
    return 0;
  }
  const std::string fault =
      veldor::testing::RoundTripFault(file, veldor::testing::Origin::kAnyBytes);
  Require(fault.empty(), fault);
  return 0;
}
