// The messages of the Language Server Protocol (3.17) that the editor server
// exchanges, one struct each, and their conversions to and from JSON. Only
// the fields the server reads or writes are here; whatever else a client
// sends is ignored. A conversion from JSON throws nlohmann::json::exception
// on a field that is missing or of the wrong type.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veldor::tool::lsp::protocol {

using nlohmann::json;

// The error codes of JSON-RPC and of the protocol.
enum class ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// What a conversion from JSON throws for a value of the right JSON type that
// the protocol still does not allow (a negative line, a version of 1.5).
struct InvalidValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Position {
  std::uint64_t line = 0;
  std::uint64_t character = 0;
};

struct Range {
  Position start;
  Position end;
};

struct Location {
  std::string uri;
  Range range;
};

// initialize: what the server reads of the client's capabilities.
struct ClientCapabilities {
  std::vector<std::string> positionEncodings;  // general.positionEncodings
  bool snippets = false;                       // completionItem.snippetSupport
  bool markdownHover = false;                  // hover.contentFormat holds "markdown"
  bool prepareRename = false;                  // rename.prepareSupport
};

struct InitializeParams {
  ClientCapabilities capabilities;
  std::vector<std::string> warnings;  // initializationOptions.warnings: -W words
};

struct ServerInfo {
  std::string name;
  std::string version;
};

struct InitializeResult {
  std::string positionEncoding;
  bool prepareRename = false;
  ServerInfo serverInfo;
};

struct TextDocumentItem {
  std::string uri;
  std::int64_t version = 0;
  std::string text;
};

struct DidOpenParams {
  TextDocumentItem textDocument;
};

struct ContentChange {
  std::optional<Range> range;  // none: the whole text
  std::string text;
};

struct DidChangeParams {
  std::string uri;
  std::int64_t version = 0;
  std::vector<ContentChange> contentChanges;
};

struct DidCloseParams {
  std::string uri;
};

struct TextDocumentPositionParams {
  std::string uri;
  Position position;
};

struct ReferenceParams {
  TextDocumentPositionParams at;
  bool includeDeclaration = false;
};

struct RenameParams {
  TextDocumentPositionParams at;
  std::string newName;
};

struct DocumentParams {
  std::string uri;
};

enum class DiagnosticSeverity : int { kError = 1, kWarning = 2, kInformation = 3, kHint = 4 };

struct RelatedInformation {
  Location location;
  std::string message;
};

struct Diagnostic {
  Range range;
  DiagnosticSeverity severity = DiagnosticSeverity::kError;
  std::string message;
  std::vector<RelatedInformation> related;
  std::string code;  // sent only when there is one
};

struct PublishDiagnosticsParams {
  std::string uri;
  std::optional<std::int64_t> version;
  std::vector<Diagnostic> diagnostics;
};

struct Hover {
  std::string value;
  bool markdown = true;
  Range range;
};

struct PrepareRenameResult {
  Range range;
  std::string placeholder;
};

struct TextEdit {
  Range range;
  std::string newText;
};

struct WorkspaceEdit {
  std::string uri;  // the one document the edits are for
  std::vector<TextEdit> edits;
};

enum class SymbolKind : int { kNamespace = 3, kFunction = 12 };

struct DocumentSymbol {
  std::string name;
  std::string detail;
  SymbolKind kind = SymbolKind::kFunction;
  Range range;
  Range selectionRange;
  std::vector<DocumentSymbol> children;
};

struct FoldingRange {
  std::uint64_t startLine = 0;
  std::uint64_t endLine = 0;
};

enum class CompletionItemKind : int {
  kFunction = 3,
  kVariable = 6,
  kKeyword = 14,
  kReference = 18
};

// Its texts are views of the suggestion it is made from: they are copied
// once, into the JSON.
struct CompletionItem {
  std::string_view label;
  CompletionItemKind kind = CompletionItemKind::kKeyword;
  std::string_view detail;
  std::string_view documentation;
  std::optional<std::string_view> snippet;  // sent as insertText with the snippet format
};

void from_json(const json& j, Position& value);
void to_json(json& j, const Position& value);
void from_json(const json& j, Range& value);
void to_json(json& j, const Range& value);
void to_json(json& j, const Location& value);
void from_json(const json& j, InitializeParams& value);
void to_json(json& j, const InitializeResult& value);
void from_json(const json& j, DidOpenParams& value);
void from_json(const json& j, ContentChange& value);
void from_json(const json& j, DidChangeParams& value);
void from_json(const json& j, DidCloseParams& value);
void from_json(const json& j, TextDocumentPositionParams& value);
void from_json(const json& j, ReferenceParams& value);
void from_json(const json& j, RenameParams& value);
void from_json(const json& j, DocumentParams& value);
void to_json(json& j, const Diagnostic& value);
void to_json(json& j, const PublishDiagnosticsParams& value);
void to_json(json& j, const Hover& value);
void to_json(json& j, const PrepareRenameResult& value);
void to_json(json& j, const TextEdit& value);
void to_json(json& j, const WorkspaceEdit& value);
void to_json(json& j, const DocumentSymbol& value);
void to_json(json& j, const FoldingRange& value);
void to_json(json& j, const CompletionItem& value);

// JSON-RPC envelopes.
json Response(const json& id, json result);
json ErrorResponse(const json& id, ErrorCode code, const std::string& message);
json Notification(const std::string& method, json params);

}  // namespace veldor::tool::lsp::protocol
