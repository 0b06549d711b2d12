/*
 * Translates between JSON and the message structs through from_json and to_json overloads, which
 * nlohmann::json finds by argument type. Conversions nest: get_to on a range calls the one for
 * positions, and a list converts its entries one by one. Required fields are read with at(), which
 * throws when they are missing, while optional ones go through Find, which answers null. Response,
 * ErrorResponse and Notification then wrap a finished value in its JSON-RPC envelope.
 */
#include "tool/lsp/protocol.h"

#include <initializer_list>

namespace veldor::tool::lsp::protocol {

namespace {

// The value at a path of object keys, or null where any step is missing.
const json* Find(const json& j, std::initializer_list<const char*> path) {
  // The result points into the caller's JSON, so it is good only while that value lives unchanged.
  // A key that holds a JSON null is found, and gives a pointer to that null.
  const json* at = &j;
  for (const char* key : path) {
    if (!at->is_object()) return nullptr;
    const auto found = at->find(key);
    if (found == at->end()) return nullptr;
    at = &*found;
  }
  return at;
}

bool IsTrue(const json& j, std::initializer_list<const char*> path) {
  const json* found = Find(j, path);
  // A missing path, a value of another type and false all read as false, so a client that says
  // nothing about a feature counts as lacking it.
  return found != nullptr && found->is_boolean() && found->get<bool>();
}

bool HoldsString(const json* list, const std::string& wanted) {
  // Takes null so that a result of Find can be passed straight in.
  if (list == nullptr || !list->is_array()) return false;
  for (const json& entry : *list)
    if (entry.is_string() && entry.get<std::string>() == wanted) return true;
  return false;
}

// A field that must be a non-negative integer: 3 but not -1, 2.5 or "3".
std::uint64_t Count(const json& j, const char* key) {
  const json& field = j.at(key);
  // The unsigned test comes first because a number above the int64_t maximum would turn negative
  // when read as int64_t and be refused.
  if (!field.is_number_integer() || (!field.is_number_unsigned() && field.get<std::int64_t>() < 0))
    throw InvalidValue(std::string(key) + " must be a non-negative integer, not " + field.dump());
  return field.get<std::uint64_t>();
}

std::int64_t Version(const json& document) {
  const json& field = document.at("version");
  // Checked by hand because get would quietly cut 1.5 down to 1. Unlike Count, this lets negative
  // numbers through.
  if (!field.is_number_integer())
    throw InvalidValue("version must be an integer, not " + field.dump());
  return field.get<std::int64_t>();
}

}  // namespace

void from_json(const json& j, Position& value) {
  value.line = Count(j, "line");
  value.character = Count(j, "character");
}

// Positions and ranges stand in nearly every answer: they are made in place,
// without the temporary arrays that a braced list of pairs builds first.
void to_json(json& j, const Position& value) {
  // Starting from an empty object matters: emplace leaves a key that is already there as it was.
  j = json::object();
  j.emplace("line", value.line);
  j.emplace("character", value.character);
}

void from_json(const json& j, Range& value) {
  // Each end goes through the conversion for Position, so a negative line inside a range throws
  // InvalidValue too.
  j.at("start").get_to(value.start);
  j.at("end").get_to(value.end);
}

void to_json(json& j, const Range& value) {
  j = json::object();
  j.emplace("start", value.start);
  j.emplace("end", value.end);
}

void to_json(json& j, const Location& value) {
  j = json{{"uri", value.uri}, {"range", value.range}};
}

void from_json(const json& j, InitializeParams& value) {
  // A local copy, which the pointers from Find below refer to. The is_object test is needed
  // because value() throws on anything else; parameters that are no object simply leave the
  // defaults standing.
  const json capabilities =
      j.is_object() ? j.value("capabilities", json::object()) : json::object();
  ClientCapabilities& client = value.capabilities;
  // Entries that are not strings are skipped rather than refused, so one odd entry does not fail
  // the whole initialize request. The client's order of preference is kept.
  if (const json* encodings = Find(capabilities, {"general", "positionEncodings"});
      encodings != nullptr && encodings->is_array())
    for (const json& encoding : *encodings)
      if (encoding.is_string()) client.positionEncodings.push_back(encoding.get<std::string>());
  client.snippets =
      IsTrue(capabilities, {"textDocument", "completion", "completionItem", "snippetSupport"});
  client.markdownHover =
      HoldsString(Find(capabilities, {"textDocument", "hover", "contentFormat"}), "markdown");
  client.prepareRename = IsTrue(capabilities, {"textDocument", "rename", "prepareSupport"});
  // Searched in the parameters themselves, since initializationOptions stands beside capabilities,
  // not inside it.
  if (const json* warnings = Find(j, {"initializationOptions", "warnings"});
      warnings != nullptr && warnings->is_array())
    for (const json& word : *warnings)
      if (word.is_string()) value.warnings.push_back(word.get<std::string>());
}

void to_json(json& j, const InitializeResult& value) {
  // Sync kind 2 asks for incremental changes, the ones ContentChange reads with a range. The
  // rename provider is an object only for clients that support the prepare step; others get a
  // plain true.
  j = json{
      {"capabilities",
       {
           {"positionEncoding", value.positionEncoding},
           {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
           {"hoverProvider", true},
           {"definitionProvider", true},
           {"referencesProvider", true},
           {"renameProvider", value.prepareRename ? json{{"prepareProvider", true}} : json(true)},
           {"documentSymbolProvider", true},
           {"foldingRangeProvider", true},
           {"completionProvider", {{"resolveProvider", false}}},
           {"documentFormattingProvider", true},
       }},
      {"serverInfo", {{"name", value.serverInfo.name}, {"version", value.serverInfo.version}}},
  };
}

void from_json(const json& j, DidOpenParams& value) {
  const json& document = j.at("textDocument");
  document.at("uri").get_to(value.textDocument.uri);
  value.textDocument.version = Version(document);
  document.at("text").get_to(value.textDocument.text);
}

void from_json(const json& j, ContentChange& value) {
  // Without the key the range stays empty, which means the text replaces the whole document. An
  // explicit null counts as present and throws, as it has no start.
  if (j.contains("range")) value.range = j.at("range").get<Range>();
  j.at("text").get_to(value.text);
}

void from_json(const json& j, DidChangeParams& value) {
  const json& document = j.at("textDocument");
  document.at("uri").get_to(value.uri);
  value.version = Version(document);
  // The array's order is kept and must be: each change's range refers to the text as the changes
  // before it left it.
  j.at("contentChanges").get_to(value.contentChanges);
}

void from_json(const json& j, DidCloseParams& value) {
  j.at("textDocument").at("uri").get_to(value.uri);
}

void from_json(const json& j, TextDocumentPositionParams& value) {
  j.at("textDocument").at("uri").get_to(value.uri);
  j.at("position").get_to(value.position);
}

void from_json(const json& j, ReferenceParams& value) {
  // The document and position lie flat in the same object as the request's own fields, so this
  // object is read once for them and again for the rest.
  j.get_to(value.at);
  // A missing context keeps the default, false; a value that is not a boolean throws.
  if (const json* include = Find(j, {"context", "includeDeclaration"}); include != nullptr)
    include->get_to(value.includeDeclaration);
}

void from_json(const json& j, RenameParams& value) {
  j.get_to(value.at);
  j.at("newName").get_to(value.newName);
}

void from_json(const json& j, DocumentParams& value) {
  j.at("textDocument").at("uri").get_to(value.uri);
}

void to_json(json& j, const Diagnostic& value) {
  j = json{{"range", value.range},
           {"severity", static_cast<int>(value.severity)},
           {"source", "veldor"},
           {"message", value.message}};
  // Empty optional fields are left out altogether rather than sent as an empty string or list.
  if (!value.code.empty()) j["code"] = value.code;
  if (!value.related.empty()) {
    json related = json::array();
    for (const RelatedInformation& entry : value.related)
      related.push_back({{"location", entry.location}, {"message", entry.message}});
    j["relatedInformation"] = std::move(related);
  }
}

void to_json(json& j, const PublishDiagnosticsParams& value) {
  j = json{{"uri", value.uri}, {"diagnostics", value.diagnostics}};
  // Left out, not sent as null, when the diagnostics are tied to no version.
  if (value.version) j["version"] = *value.version;
}

void to_json(json& j, const Hover& value) {
  j = json{
      {"contents", {{"kind", value.markdown ? "markdown" : "plaintext"}, {"value", value.value}}},
      {"range", value.range}};
}

void to_json(json& j, const PrepareRenameResult& value) {
  j = json{{"range", value.range}, {"placeholder", value.placeholder}};
}

void to_json(json& j, const TextEdit& value) {
  j = json{{"range", value.range}, {"newText", value.newText}};
}

void to_json(json& j, const WorkspaceEdit& value) {
  // The URI becomes the key and the edits its value, so the result is an object with one entry
  // under changes.
  j = json{{"changes", {{value.uri, value.edits}}}};
}

void to_json(json& j, const DocumentSymbol& value) {
  j = json{{"name", value.name},
           {"kind", static_cast<int>(value.kind)},
           {"range", value.range},
           {"selectionRange", value.selectionRange}};
  if (!value.detail.empty()) j["detail"] = value.detail;
  // Converting the list calls this function again for each child, so the whole tree is written in
  // one call.
  if (!value.children.empty()) j["children"] = value.children;
}

void to_json(json& j, const FoldingRange& value) {
  // Lines go out as they stand, so they must already be 0-based when the struct is filled.
  j = json{{"startLine", value.startLine}, {"endLine", value.endLine}};
}

// A list of completions holds hundreds of items: each is made in place,
// without the temporary arrays that a braced list of pairs builds first.
void to_json(json& j, const CompletionItem& value) {
  j = json::object();
  j.emplace("label", value.label);
  j.emplace("kind", static_cast<int>(value.kind));
  if (!value.detail.empty()) j.emplace("detail", value.detail);
  if (!value.documentation.empty()) j.emplace("documentation", value.documentation);
  // Format 2 marks the text as a snippet; without it a client would insert the placeholders
  // literally. With neither field, the client inserts the label.
  if (value.snippet) {
    j.emplace("insertText", *value.snippet);
    j.emplace("insertTextFormat", 2);
  }
}

// The envelopes too are made in place, the result or the parameters moved in.
json Response(const json& id, json result) {
  json response = json::object();
  response.emplace("jsonrpc", "2.0");
  // The id goes back just as it came, number or string, since the client matches answers to
  // requests by it.
  response.emplace("id", id);
  // Sent even when it is null: a successful response must carry a result.
  response.emplace("result", std::move(result));
  return response;
}

json ErrorResponse(const json& id, ErrorCode code, const std::string& message) {
  // An error stands in place of a result, never beside it. JSON-RPC wants a null id when the
  // request's own could not be read.
  return json{{"jsonrpc", "2.0"},
              {"id", id},
              {"error", {{"code", static_cast<int>(code)}, {"message", message}}}};
}

json Notification(const std::string& method, json params) {
  // There is no id, which is what tells the client not to answer.
  json notification = json::object();
  notification.emplace("jsonrpc", "2.0");
  notification.emplace("method", method);
  notification.emplace("params", std::move(params));
  return notification;
}

}  // namespace veldor::tool::lsp::protocol
