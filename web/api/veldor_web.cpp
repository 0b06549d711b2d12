// The interface of bytes over the compiler, veldor-tool's subcommands and
// the editor server. Each result owns its parts: one allocation holds the
// result and the bytes after it, which veldor_free releases.
#include "veldor_web.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/in_process.h"

namespace {

using veldor::driver::InProcessOptions;
using veldor::driver::Mode;
using veldor::driver::RunInProcess;

std::string_view Text(const unsigned char* bytes, unsigned size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// The result with copies of `parts`, in one block of memory.
VeldorResult* Result(int status, std::initializer_list<std::string_view> parts) {
  std::size_t total = sizeof(VeldorResult);
  for (const std::string_view part : parts) total += part.size();
  void* block = std::malloc(total);
  if (block == nullptr) throw std::bad_alloc();
  auto* result = new (block) VeldorResult{};
  result->status = status;
  auto* bytes = static_cast<unsigned char*>(block) + sizeof(VeldorResult);
  for (const std::string_view part : parts) {
    if (!part.empty()) std::memcpy(bytes, part.data(), part.size());
    result->parts[result->count++] = {bytes, static_cast<unsigned>(part.size())};
    bytes += part.size();
  }
  return result;
}

std::string_view Bytes(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

extern "C" {

VeldorResult* veldor_compile(const unsigned char* script, unsigned size, int integrated) {
  const auto run = RunInProcess(Text(script, size),
                                InProcessOptions{.mode = integrated ? Mode::kIntegrated : Mode::kStandalone});
  return Result(run.exitStatus, {Bytes(run.adventure), Bytes(run.resultRecord), run.console});
}

void veldor_free(VeldorResult* result) { std::free(result); }

}  // extern "C"
