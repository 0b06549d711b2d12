// The interface of bytes over the compiler, veldor-tool's subcommands and
// the editor server. Each result owns its parts: one allocation holds the
// result and the bytes after it, which veldor_free releases.
#include "veldor_web.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/in_process.h"
#include "tool/cli/command_mains.h"
#include "tool/lsp/server.h"
#include "tool/lsp/transport.h"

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

// A name given by the page; none reads as empty.
std::string_view Name(const char* name) { return name == nullptr ? std::string_view() : name; }

// A subcommand on the bytes, with what it prints to each stream as parts 0 and 1.
using Subcommand = int (*)(std::string_view name, std::string_view bytes, std::ostream& out,
                           std::ostream& err);
VeldorResult* RunSubcommand(Subcommand subcommand, const unsigned char* bytes, unsigned size,
                            const char* name) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = subcommand(Name(name), Text(bytes, size), out, err);
  return Result(status, {out.str(), err.str()});
}

int CheckAsJson(std::string_view name, std::string_view script, std::ostream& out, std::ostream&) {
  return veldor::tool::CheckScriptBytes(name, script, false, veldor::tool::FindingsFormat::kJson,
                                        out);
}

// The editor server of the page, with what it logs. Once `exit` has ended
// it, the next message finds a new one, as a client that starts the server
// again would.
struct EditorServer {
  std::ostringstream log;
  veldor::tool::lsp::Server server{log};
};

std::unique_ptr<EditorServer>& TheEditorServer() {
  static std::unique_ptr<EditorServer> server;
  if (!server) server = std::make_unique<EditorServer>();
  return server;
}

}  // namespace

extern "C" {

VeldorResult* veldor_compile(const unsigned char* script, unsigned size, int integrated) {
  const auto run =
      RunInProcess(Text(script, size),
                   InProcessOptions{.mode = integrated ? Mode::kIntegrated : Mode::kStandalone});
  return Result(run.exitStatus, {Bytes(run.adventure), Bytes(run.resultRecord), run.console});
}

VeldorResult* veldor_check(const unsigned char* script, unsigned size, const char* name) {
  return RunSubcommand(CheckAsJson, script, size, name);
}

VeldorResult* veldor_list(const unsigned char* script, unsigned size, const char* name) {
  return RunSubcommand(veldor::tool::ListScriptBytes, script, size, name);
}

VeldorResult* veldor_fmt(const unsigned char* script, unsigned size, const char* name) {
  return RunSubcommand(veldor::tool::FormatScriptBytes, script, size, name);
}

VeldorResult* veldor_graph(const unsigned char* script, unsigned size, const char* name) {
  return RunSubcommand(veldor::tool::GraphScriptBytes, script, size, name);
}

VeldorResult* veldor_dump(const unsigned char* adventure, unsigned size, const char* name) {
  return RunSubcommand(veldor::tool::DumpAdventureBytes, adventure, size, name);
}

VeldorResult* veldor_decompile(const unsigned char* adventure, unsigned size, const char* name) {
  return RunSubcommand(veldor::tool::DecompileAdventureBytes, adventure, size, name);
}

VeldorResult* veldor_lsp(const unsigned char* message, unsigned size) {
  namespace lsp = veldor::tool::lsp;
  std::unique_ptr<EditorServer>& editor = TheEditorServer();
  std::vector<nlohmann::json> outgoing;
  editor->server.Handle(lsp::ParseBody(Text(message, size), editor->log), outgoing);
  std::string answers = "[";
  for (const nlohmann::json& answer : outgoing) {
    if (answers.size() > 1) answers += ',';
    answers += lsp::MessageBody(answer);
  }
  answers += ']';
  const std::string log = editor->log.str();
  editor->log.str({});
  const int status = editor->server.ExitStatus().value_or(0);
  if (editor->server.ExitStatus()) editor.reset();
  return Result(status, {answers, log});
}

void veldor_free(VeldorResult* result) { std::free(result); }

}  // extern "C"
