// libFuzzer target for the editor server. Bit 0 of the first byte picks what
// the rest of the input is:
//
// - 0: the bytes a client writes after a proper initialize, framed or not.
//   The server must end (by exit or at the end of the input), write only
//   framed JSON-RPC messages, and never answer with an internal error.
// - 1: a document's text. The server opens it and is asked for one feature
//   (bits 1 to 3) at places the input picks; with bit 4, an incremental
//   change follows and the feature is asked again; bit 5 negotiates UTF-8
//   positions. Every request gets exactly one answer with its id and never
//   an internal error; ranges lie within the document; and a rename that the
//   server accepts, or the layout it formats the text into, applied to the
//   text, compiles to the same bytes and labels, each text read as the
//   server reads it (LF line ends alone as CR LF).
//
// One feature per input keeps a run short, so that the fuzzer can try many
// more texts; across inputs every feature is asked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool/lsp/positions.h"
#include "tool/lsp/server.h"
#include "tool/script/compilation.h"
#include "tool/script/line_ends.h"

namespace {

using nlohmann::json;
using veldor::tool::lsp::PositionEncoding;
using veldor::tool::lsp::Server;
using veldor::tool::lsp::TextIndex;

constexpr const char* kUri = "file:///fuzz.txt";
constexpr int kInternalError = -32603;

[[noreturn]] void Violated(const std::string& what) {
  std::fprintf(stderr, "\n*** invariant violated: %s\n", what.c_str());
  std::abort();
}

void Require(bool holds, const char* what) {
  if (!holds) Violated(what);
}

// A message as text, also when it holds bytes that are no UTF-8.
std::string Shown(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Every message on the output is framed, JSON-RPC 2.0, and no internal error.
void CheckOutput(std::string output) {
  while (!output.empty()) {
    Require(output.rfind("Content-Length: ", 0) == 0, "output that is no header");
    const std::size_t end = output.find("\r\n\r\n");
    Require(end != std::string::npos, "a header without its end");
    const std::size_t length = std::stoul(output.substr(16, end - 16));
    Require(end + 4 + length <= output.size(), "a body shorter than its Content-Length");
    const json message = json::parse(output.substr(end + 4, length));
    Require(message.is_object() && message.value("jsonrpc", "") == "2.0", "no JSON-RPC message");
    if (message.contains("error"))
      if (message["error"].value("code", 0) == kInternalError)
        Violated("an internal error: " + Shown(message));
    output.erase(0, end + 4 + length);
  }
}

void FuzzStream(std::string_view bytes) {
  const json initialize = {
      {"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}};
  std::istringstream in(Framed(initialize.dump()) + std::string(bytes));
  std::ostringstream out;
  std::ostringstream log;
  const int status = veldor::tool::lsp::RunServer(in, out, log);
  Require(status == 0 || status == 1, "an exit status other than 0 or 1");
  CheckOutput(out.str());
}

// Draws small numbers from the input, the same ones every time it runs.
class Draw {
 public:
  explicit Draw(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Next(std::uint64_t bound) {
    std::uint64_t value = 0;
    for (int i = 0; i < 2; ++i) value = value * 256 + Byte();
    return bound == 0 ? 0 : value % bound;
  }

 private:
  unsigned char Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<unsigned char>(bytes_[at_ % bytes_.size()]);
    at_ = at_ * 31 + 7;
    return byte;
  }
  std::string_view bytes_;
  std::uint64_t at_ = 0;
};

// A request or a notification (no id), made in place.
json Message(const std::string& method, const int* id, json params) {
  json message = json::object();
  message.emplace("jsonrpc", "2.0");
  if (id != nullptr) message.emplace("id", *id);
  message.emplace("method", method);
  message.emplace("params", std::move(params));
  return message;
}

// A client that initialized its server once, for all the inputs of a run:
// each input opens the document, asks, and closes it again, so that the
// server holds nothing of one input when the next comes.
class Client {
 public:
  explicit Client(bool utf8) {
    json capabilities = json::object();
    if (utf8) capabilities["general"]["positionEncodings"] = {"utf-8"};
    capabilities["textDocument"]["rename"]["prepareSupport"] = true;
    capabilities["textDocument"]["completion"]["completionItem"]["snippetSupport"] = true;
    Ask("initialize", {{"capabilities", capabilities}});
  }

  // The client of each encoding.
  static Client& Of(bool utf8) {
    static Client utf16Client(false);
    static Client utf8Client(true);
    return utf8 ? utf8Client : utf16Client;
  }

  json Ask(const std::string& method, json params) {
    std::vector<json> answers;
    const int id = ++lastId_;
    server_.Handle(Message(method, &id, std::move(params)), answers);
    if (answers.size() != 1)
      Violated(method + " got " + std::to_string(answers.size()) + " answers");
    if (answers[0].value("id", -1) != id) Violated(method + " answered with another id");
    if (answers[0].contains("error") && answers[0]["error"].value("code", 0) == kInternalError)
      Violated(method + ": " + Shown(answers[0]));
    return answers[0].contains("result") ? std::move(answers[0]["result"]) : json(nullptr);
  }

  std::vector<json> Notify(const std::string& method, json params) {
    std::vector<json> published;
    server_.Handle(Message(method, nullptr, std::move(params)), published);
    return published;
  }

  // Forgets what the last input logged.
  void ClearLog() { log_.str(""); }

 private:
  std::ostringstream log_;
  Server server_{log_};
  int lastId_ = 0;
};

// The document, as requests name it.
json TextDocument() {
  json document = json::object();
  document.emplace("uri", kUri);
  return document;
}

json Place(std::uint64_t line, std::uint64_t character) {
  json position = json::object();
  position.emplace("line", line);
  position.emplace("character", character);
  json place = json::object();
  place.emplace("textDocument", TextDocument());
  place.emplace("position", std::move(position));
  return place;
}

void RequireWithin(const json& range, std::uint64_t lines, const char* what) {
  for (const char* end : {"start", "end"})
    if (range.at(end).at("line").get<std::uint64_t>() >= lines)
      Violated(std::string(what) + " outside the document");
}

// A document's text compiled as the server reads it: with LF line ends
// alone, as if each LF were CR LF.
veldor::tool::Compilation CompileAsRead(const std::string& text) {
  return veldor::tool::Compile(veldor::tool::WithCrLfLineEnds(text));
}

// A text with its compilation, made the first time a check needs it.
class Original {
 public:
  explicit Original(const std::string& text) : text_(text) {}
  const std::string& Text() const { return text_; }
  const veldor::tool::Compilation& Compiled() {
    if (!compiled_) compiled_ = CompileAsRead(text_);
    return *compiled_;
  }

 private:
  const std::string& text_;
  std::optional<veldor::tool::Compilation> compiled_;
};

// Applies a rename's edits, last first, and compiles both texts.
void CheckRename(Original& original, const TextIndex& index, PositionEncoding encoding,
                 const json& edit) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  std::vector<std::string> texts;
  for (const json& change : edit.at("changes").at(kUri)) {
    const json& range = change.at("range");
    spans.emplace_back(
        index.OffsetOf({range["start"]["line"], range["start"]["character"]}, encoding),
        index.OffsetOf({range["end"]["line"], range["end"]["character"]}, encoding));
    texts.push_back(change.at("newText"));
  }
  std::string renamed = original.Text();
  for (std::size_t i = spans.size(); i-- > 0;) {
    Require(i == 0 || spans[i - 1].second <= spans[i].first,
            "rename edits that overlap or are out of order");
    renamed.replace(spans[i].first, spans[i].second - spans[i].first, texts[i]);
  }
  const auto& before = original.Compiled();
  const auto after = CompileAsRead(renamed);
  Require(before.adventure == after.adventure, "a rename changed the AdventureFile");
  Require(before.labelCount == after.labelCount, "a rename changed the label count");
  Require(before.succeeded == after.succeeded, "a rename changed whether the script compiles");
}

// A formatting answer is no edit, or one over the whole text whose layout
// compiles to the same bytes and labels.
void CheckFormatting(Original& original, const TextIndex& index, PositionEncoding encoding,
                     const json& edits) {
  Require(edits.is_array() && edits.size() <= 1, "formatting answered with more than one edit");
  if (edits.empty()) return;
  const std::string& text = original.Text();
  const json& range = edits[0].at("range");
  Require(index.OffsetOf({range["start"]["line"], range["start"]["character"]}, encoding) == 0 &&
              index.OffsetOf({range["end"]["line"], range["end"]["character"]}, encoding) ==
                  text.size(),
          "a formatting edit that is not over the whole text");
  const std::string laid = edits[0].at("newText");
  Require(laid != text, "a formatting edit that changes nothing");
  const auto& before = original.Compiled();
  const auto after = CompileAsRead(laid);
  Require(before.succeeded && after.succeeded,
          "formatting of a script that does not compile, or into one");
  Require(before.adventure == after.adventure, "formatting changed the AdventureFile");
  Require(before.labelCount == after.labelCount, "formatting changed the label count");
}

// What an input asks of a document, by bits 1 to 3 of its first byte.
enum class Feature : std::uint8_t {
  kHover,
  kDefinition,
  kReferences,
  kRename,  // prepareRename, then rename
  kCompletion,
  kFormatting,
  kSymbols,
  kFolds,
};

// How many places a feature asked at a place is asked at, per text: one for
// completion, whose answer holds up to two hundred items, most of them the
// same at any place.
int PlacesFor(Feature feature) { return feature == Feature::kCompletion ? 1 : 2; }

void AskAtPlaces(Client& client, Feature feature, Original& original, const TextIndex& index,
                 PositionEncoding encoding, std::uint64_t lines, Draw& draw) {
  for (int round = 0; round < PlacesFor(feature); ++round) {
    const json at = Place(draw.Next(lines + 1), draw.Next(300));
    switch (feature) {
      case Feature::kHover:
        if (const json hover = client.Ask("textDocument/hover", at); !hover.is_null())
          RequireWithin(hover.at("range"), lines, "a hover");
        break;
      case Feature::kDefinition:
        if (const json definition = client.Ask("textDocument/definition", at);
            !definition.is_null())
          RequireWithin(definition.at("range"), lines, "a definition");
        break;
      case Feature::kReferences: {
        json references = at;
        references["context"]["includeDeclaration"] = draw.Next(2) == 1;
        for (const json& location : client.Ask("textDocument/references", references))
          RequireWithin(location.at("range"), lines, "a reference");
        break;
      }
      case Feature::kRename: {
        if (const json target = client.Ask("textDocument/prepareRename", at); !target.is_null())
          RequireWithin(target.at("range"), lines, "a rename's target");
        static constexpr const char* kNames[] = {
            "R",  "start",   "a_much_longer_label_name_than_before", "X Y", "", "SUB",
            "Q:", "\xC3\xA9"};
        json rename = at;
        rename["newName"] = kNames[draw.Next(std::size(kNames))];
        if (const json edit = client.Ask("textDocument/rename", rename); !edit.is_null())
          CheckRename(original, index, encoding, edit);
        break;
      }
      case Feature::kCompletion: client.Ask("textDocument/completion", at); break;
      default: return;
    }
  }
}

void Ask(Client& client, Feature feature, const std::string& text, PositionEncoding encoding,
         Draw& draw) {
  const TextIndex index(text);
  const std::uint64_t lines = index.PositionOf(text.size(), encoding).line + 1;
  Original original(text);
  json document = json::object();
  document.emplace("textDocument", TextDocument());
  switch (feature) {
    case Feature::kFormatting:
      CheckFormatting(original, index, encoding, client.Ask("textDocument/formatting", document));
      break;
    case Feature::kSymbols:
      for (const json& symbol : client.Ask("textDocument/documentSymbol", document))
        RequireWithin(symbol.at("range"), lines, "a symbol");
      break;
    case Feature::kFolds:
      for (const json& fold : client.Ask("textDocument/foldingRange", document))
        Require(fold.at("startLine") < fold.at("endLine") &&
                    fold.at("endLine").get<std::uint64_t>() < lines,
                "a fold out of order or outside the document");
      break;
    default: AskAtPlaces(client, feature, original, index, encoding, lines, draw); break;
  }
}

// One incremental change: a stretch of the text moved to another place.
void Change(Client& client, std::string& text, PositionEncoding encoding, Draw& draw) {
  const TextIndex index(text);
  const std::uint64_t lines = index.PositionOf(text.size(), encoding).line + 1;
  const json start = {{"line", draw.Next(lines)}, {"character", draw.Next(80)}};
  const json end = {{"line", start["line"].get<std::uint64_t>() + draw.Next(2)},
                    {"character", draw.Next(80)}};
  const std::uint64_t from = draw.Next(text.size() + 1);
  const std::string inserted = text.substr(from, draw.Next(16));
  const std::uint64_t begin = index.OffsetOf({start["line"], start["character"]}, encoding);
  const std::uint64_t stop =
      std::max(begin, index.OffsetOf({end["line"], end["character"]}, encoding));
  const std::vector<json> published = client.Notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 2}}},
       {"contentChanges", {{{"range", {{"start", start}, {"end", end}}}, {"text", inserted}}}}});
  // A range that ends before it starts is refused, and the document kept.
  if (end["line"] == start["line"] && end["character"] < start["character"]) {
    Require(published.empty(), "a change whose range ends before it starts was applied");
    return;
  }
  Require(published.size() == 1 && published[0]["params"]["version"] == 2,
          "a change published no diagnostics");
  text.replace(begin, stop - begin, inserted);
}

void FuzzDocument(std::uint8_t choice, std::string_view bytes) {
  const auto feature = static_cast<Feature>((choice >> 1) & 7);
  const bool change = (choice & 0x10) != 0;
  const bool utf8 = (choice & 0x20) != 0;
  const PositionEncoding encoding = utf8 ? PositionEncoding::kUtf8 : PositionEncoding::kUtf16;
  Draw draw(bytes);
  Client& client = Client::Of(utf8);
  client.ClearLog();
  std::string text(bytes);
  client.Notify("textDocument/didOpen",
                {{"textDocument",
                  {{"uri", kUri}, {"languageId", "veldor"}, {"version", 1}, {"text", text}}}});
  Ask(client, feature, text, encoding, draw);
  if (change) {
    Change(client, text, encoding, draw);
    Ask(client, feature, text, encoding, draw);
  }
  const std::vector<json> published =
      client.Notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  Require(published.size() == 1 && published[0]["params"]["diagnostics"].empty(),
          "closing the document did not clear its diagnostics");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    FuzzStream(bytes);
  else
    FuzzDocument(data[0], bytes);
  return 0;
}
