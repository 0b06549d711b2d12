/*
 * Reads a whole file into memory up to an AdventureFile's size limit, and writes a refusal as one
 * line.
 */
#include "tool/cli/adventure_file.h"

#include <cstdio>
#include <ostream>

#include "tool/cli/files.h"

namespace veldor::tool {

std::optional<std::string> ReadAdventureFile(const std::string& path, std::ostream& err) {
  std::string error;
  std::optional<std::string> bytes = ReadWholeFile(path, kMaxAdventureFile, error);
  if (!bytes) err << error << '\n';
  return bytes;
}

void ReportRefusal(std::string_view path, const Refusal& refusal, std::ostream& err) {
  // Seven bytes are used: "0x", four digits for a 16-bit offset, and the zero byte.
  char offset[8];
  std::snprintf(offset, sizeof offset, "0x%04X", refusal.offset);
  err << path << ": offset " << offset << ": " << refusal.reason << '\n';
}

}  // namespace veldor::tool
