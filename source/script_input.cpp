/*
 * Copies out the text in memory block by block, shrinking the view until reads return 0.
 */
#include "source/script_input.h"

#include <algorithm>

namespace veldor::source {

std::size_t MemoryScript::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, bytes_.size());
  std::copy_n(bytes_.data(), count, buffer);
  bytes_.remove_prefix(count);
  return count;
}

}  // namespace veldor::source
