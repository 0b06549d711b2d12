/*
 * Answers the messages of a Language Server Protocol client from a table of open documents, each
 * analysed anew when its text changes. RunServer reads a message, passes it to Server::Handle,
 * writes what that appended and then looks for an exit status. A message with an id is a request,
 * whose handler returns a result or throws; one without is a notification, whose handler appends
 * what it publishes. A feature handler finds the document by URI, turns the client's position into
 * a byte offset, asks a feature function and converts the offsets back into ranges. These
 * conversions use the encoding chosen in initialize, so that request must come first.
 */
#include "tool/lsp/server.h"

#include <algorithm>
#include <ostream>

#include "tool/lsp/saved_file.h"
#include "tool/lsp/transport.h"
#include "tool/script/findings.h"
#include "tool/script/line_ends.h"
#include "tool/version.h"

namespace veldor::tool::lsp {

namespace {

using nlohmann::json;
using protocol::ErrorCode;

// What a handler throws to answer with an error.
struct RequestError {
  // Not derived from std::exception, so only HandleRequest catches it: a notification handler must
  // not let one escape.
  ErrorCode code;
  std::string message;
};

// The return after the switch serves a value that no case names: it shows as an error rather than
// being played down.
protocol::DiagnosticSeverity SeverityOf(Severity severity) {
  switch (severity) {
    case Severity::kError: return protocol::DiagnosticSeverity::kError;
    case Severity::kWarning: return protocol::DiagnosticSeverity::kWarning;
    case Severity::kNote: return protocol::DiagnosticSeverity::kInformation;
  }
  return protocol::DiagnosticSeverity::kError;
}

// The protocol has no kind for a condition or a label, so they borrow Function and Reference.
protocol::CompletionItemKind KindOf(Suggestion::Kind kind) {
  switch (kind) {
    case Suggestion::Kind::kKeyword: return protocol::CompletionItemKind::kKeyword;
    case Suggestion::Kind::kCondition: return protocol::CompletionItemKind::kFunction;
    case Suggestion::Kind::kVariable: return protocol::CompletionItemKind::kVariable;
    case Suggestion::Kind::kLabel: return protocol::CompletionItemKind::kReference;
  }
  return protocol::CompletionItemKind::kKeyword;
}

// 7 and "a" pass, while 1.5 and null do not; Handle answers those with an error under a null id.
bool IsValidId(const json& id) { return id.is_number_integer() || id.is_string(); }

}  // namespace

// The index is built from analysis.text, so the analysis must exist first. Members are initialised
// in the order the class declares them, not the order written here: keep `analysis` above `index`
// there.
Server::Document::Document(std::int64_t documentVersion, std::string text, bool savedFileLfOnly)
    : version(documentVersion),
      analysis(Analyse(std::move(text))),
      index(analysis.text),
      savedLfOnly(savedFileLfOnly) {}

// Only a reference to the log is kept, so the stream must outlive the server.
Server::Server(std::ostream& log) : log_(log) {}

// Input that ends after shutdown counts as an orderly end even without `exit`; ending in either
// other state gives 1, the same rule that Exit applies.
int Server::StatusAtEndOfInput() const { return state_ == State::kShutDown ? 0 : 1; }

// Built on the first call and shared by all servers, since pointers to members hold no state. A
// new request needs an entry here, or HandleRequest answers it with kMethodNotFound.
const std::map<std::string, Server::RequestHandler>& Server::Requests() {
  static const std::map<std::string, RequestHandler> requests{
      {"initialize", &Server::Initialize},
      {"shutdown", &Server::Shutdown},
      {"textDocument/hover", &Server::Hover},
      {"textDocument/definition", &Server::Definition},
      {"textDocument/references", &Server::References},
      {"textDocument/prepareRename", &Server::PrepareRename},
      {"textDocument/rename", &Server::RenameLabel},
      {"textDocument/documentSymbol", &Server::DocumentSymbols},
      {"textDocument/foldingRange", &Server::FoldingRanges},
      {"textDocument/completion", &Server::Completion},
      {"textDocument/formatting", &Server::Formatting},
  };
  return requests;
}

const std::map<std::string, Server::NotificationHandler>& Server::Notifications() {
  static const std::map<std::string, NotificationHandler> notifications{
      {"initialized", &Server::Initialized},        {"exit", &Server::Exit},
      {"textDocument/didOpen", &Server::DidOpen},   {"textDocument/didChange", &Server::DidChange},
      {"textDocument/didClose", &Server::DidClose}, {"textDocument/didSave", &Server::DidSave},
  };
  return notifications;
}

// Sorts a message by its shape before any handler sees it:
// {"jsonrpc":"2.0","id":7,"method":"shutdown"} is answered under id 7, and the same without the id
// is a notification, which gets no response even if its handler fails.
void Server::Handle(const json& message, std::vector<json>& outgoing) {
  // value() below throws on anything but an object. An array, and so a JSON-RPC batch, is refused
  // here as a whole.
  if (!message.is_object()) {
    outgoing.push_back(
        protocol::ErrorResponse(nullptr, ErrorCode::kInvalidRequest, "A message is a JSON object"));
    return;
  }
  const auto id = message.find("id");
  const auto method = message.find("method");
  // This must come before the checks below, which would answer a message without a method with an
  // error, and so reply to a reply.
  if (method == message.end() && id != message.end() &&
      (message.contains("result") || message.contains("error")))
    return;  // an answer to a request this server never sends
  const json replyTo = id != message.end() && IsValidId(*id) ? *id : json(nullptr);
  // A missing jsonrpc reads as null and fails like a wrong version. The test for a missing method
  // has to stand before is_string(), which dereferences the iterator.
  if (message.value("jsonrpc", json()) != "2.0" || method == message.end() ||
      !method->is_string() || (id != message.end() && !IsValidId(*id))) {
    outgoing.push_back(protocol::ErrorResponse(replyTo, ErrorCode::kInvalidRequest,
                                               "Not a JSON-RPC 2.0 request or notification"));
    return;
  }
  // The parameters are read where they stand: a document's text is not copied for it.
  static const json kNoParams = json::object();
  const auto params = message.find("params");
  // Both arms are const lvalues, so the reference binds to the message itself; a temporary in
  // place of kNoParams would make this copy the params.
  const json& given = params != message.end() ? *params : kNoParams;
  if (id != message.end())
    HandleRequest(*id, method->get<std::string>(), given, outgoing);
  else
    HandleNotification(method->get<std::string>(), given, outgoing);
}

// Turns what the handler returns into a response and what it throws into an error, so the client
// is not left waiting. The general catch must stay last: json::exception derives from
// std::exception, and bad params would otherwise be reported as an internal error.
void Server::HandleRequest(const json& id, const std::string& method, const json& params,
                           std::vector<json>& outgoing) {
  try {
    // The state is checked before the name, so an unknown method sent too early gets
    // kServerNotInitialized, not kMethodNotFound. After shutdown, a further initialize is told it
    // was already received, and any other request, a second shutdown included, that the server is
    // shutting down.
    if (state_ == State::kWaiting && method != "initialize")
      throw RequestError{ErrorCode::kServerNotInitialized, "The server is not initialized"};
    if (state_ != State::kWaiting && method == "initialize")
      throw RequestError{ErrorCode::kInvalidRequest, "initialize was already received"};
    if (state_ == State::kShutDown)
      throw RequestError{ErrorCode::kInvalidRequest, "The server is shutting down"};
    const auto handler = Requests().find(method);
    if (handler == Requests().end())
      throw RequestError{ErrorCode::kMethodNotFound, "Unknown method " + method};
    // The handler has finished before anything is appended, so one that throws leaves only the
    // error in `outgoing`.
    outgoing.push_back(protocol::Response(id, (this->*handler->second)(params)));
  } catch (const RequestError& error) {
    outgoing.push_back(protocol::ErrorResponse(id, error.code, error.message));
  } catch (const json::exception& error) {
    outgoing.push_back(protocol::ErrorResponse(
        id, ErrorCode::kInvalidParams, "Invalid params of " + method + ": " + error.what()));
  } catch (const protocol::InvalidValue& error) {
    outgoing.push_back(protocol::ErrorResponse(
        id, ErrorCode::kInvalidParams, "Invalid params of " + method + ": " + error.what()));
  } catch (const std::exception& error) {
    log_ << "veldor-tool lsp: " << method << " failed: " << error.what() << '\n';
    outgoing.push_back(protocol::ErrorResponse(id, ErrorCode::kInternalError, error.what()));
  }
}

// With no id to answer under, a failure goes to the log alone. The handlers append as their last
// step, so one that throws leaves nothing half done in `outgoing`.
void Server::HandleNotification(const std::string& method, const json& params,
                                std::vector<json>& outgoing) {
  // Before initialize, only exit counts; after shutdown, only exit too.
  if (method != "exit" && state_ != State::kRunning) return;
  const auto handler = Notifications().find(method);
  // Names that begin with "$/" may be ignored under the protocol, so they are dropped without a
  // word. For others insert() reports true only the first time, which keeps a repeated one to a
  // single log line.
  if (handler == Notifications().end()) {
    if (method.rfind("$/", 0) != 0 && ignoredNotifications_.insert(method).second)
      log_ << "veldor-tool lsp: ignoring the notification " << method << " (said once)\n";
    return;
  }
  try {
    (this->*handler->second)(params, outgoing);
  } catch (const std::exception& error) {
    log_ << "veldor-tool lsp: " << method << " failed: " << error.what() << '\n';
  }
}

// The state changes only after the params were read: if their conversion throws, the server is
// still waiting and the client may send initialize again.
json Server::Initialize(const json& params) {
  const auto initialize = params.get<protocol::InitializeParams>();
  client_ = initialize.capabilities;
  // A refused word is logged and the next one still applied, so a bad setting does not fail the
  // handshake.
  for (const std::string& word : initialize.warnings)
    if (const auto refused = warnings_.Apply(word))
      log_ << "veldor-tool lsp: initializationOptions.warnings: " << *refused << '\n';
  // UTF-16 is the protocol's default. UTF-8 wins wherever it stands in the list: {"utf-16",
  // "utf-8"} gives kUtf8, an empty list kUtf16. The choice decides how columns count: in "é x" the
  // x is at column 3 in UTF-8 and at 2 in UTF-16.
  const auto& encodings = client_.positionEncodings;
  encoding_ = std::find(encodings.begin(), encodings.end(), "utf-8") != encodings.end()
                  ? PositionEncoding::kUtf8
                  : PositionEncoding::kUtf16;
  state_ = State::kRunning;
  return protocol::InitializeResult{encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16",
                                    client_.prepareRename,
                                    {"veldor-tool", std::string(kPackageVersion)}};
}

// The documents stay, but the new state makes HandleRequest refuse further requests and
// HandleNotification drop all but `exit`. The null becomes the result that the client waits for.
json Server::Shutdown(const json&) {
  state_ = State::kShutDown;
  return nullptr;
}

// For request handlers only, because of the RequestError it throws; the notification handlers look
// the URI up themselves. URIs are compared as plain strings, so two spellings of one file are two
// documents. The reference holds until the document is changed, reopened or closed, which cannot
// happen within a request.
const Server::Document& Server::DocumentAt(const std::string& uri) const {
  const auto found = documents_.find(uri);
  if (found == documents_.end())
    throw RequestError{ErrorCode::kInvalidParams, "The document " + uri + " is not open"};
  return *found->second;
}

std::uint64_t Server::OffsetOf(const Document& document, const protocol::Position& position) const {
  return document.index.OffsetOf({position.line, position.character}, encoding_);
}

// The span must come from this document's own analysis: offsets of another version would land on
// other places in this index.
protocol::Range Server::RangeOf(const Document& document, const SourceSpan& span) const {
  const TextPosition begin = document.index.PositionOf(span.begin, encoding_);
  const TextPosition end = document.index.PositionOf(span.end, encoding_);
  return {{begin.line, begin.character}, {end.line, end.character}};
}

// Only the byte offsets are used, since the columns a client expects depend on `encoding_`.
protocol::Range Server::RangeOf(const Document& document, const SourceRange& range) const {
  return RangeOf(document, SourceSpan{range.begin.offset, range.end.offset});
}

json Server::Hover(const json& params) {
  const auto at = params.get<protocol::TextDocumentPositionParams>();
  const Document& document = DocumentAt(at.uri);
  // The same flag goes to HoverAt and into the answer, so the format announced is the one that was
  // asked for. A null result means there is nothing to show here, which is no error.
  const std::optional<HoverText> hover =
      HoverAt(document.analysis, OffsetOf(document, at.position), client_.markdownHover);
  if (!hover) return nullptr;
  return protocol::Hover{hover->text, client_.markdownHover, RangeOf(document, hover->range)};
}

json Server::Definition(const json& params) {
  const auto at = params.get<protocol::TextDocumentPositionParams>();
  const Document& document = DocumentAt(at.uri);
  const std::optional<SourceRange> definition =
      DefinitionAt(document.analysis, OffsetOf(document, at.position));
  if (!definition) return nullptr;
  return protocol::Location{at.uri, RangeOf(document, *definition)};
}

// Finding nothing gives an empty array, where Hover and Definition give null.
json Server::References(const json& params) {
  const auto references = params.get<protocol::ReferenceParams>();
  const Document& document = DocumentAt(references.at.uri);
  json locations = json::array();
  for (const SourceRange& range :
       ReferencesAt(document.analysis, OffsetOf(document, references.at.position),
                    references.includeDeclaration))
    locations.push_back(protocol::Location{references.at.uri, RangeOf(document, range)});
  return locations;
}

json Server::PrepareRename(const json& params) {
  const auto at = params.get<protocol::TextDocumentPositionParams>();
  const Document& document = DocumentAt(at.uri);
  const std::optional<RenameTarget> target =
      RenameTargetAt(document.analysis, OffsetOf(document, at.position));
  if (!target) return nullptr;
  return protocol::PrepareRenameResult{RangeOf(document, target->range), target->written};
}

// A refusal becomes an error, so the user learns the reason and no edit is sent.
json Server::RenameLabel(const json& params) {
  const auto rename = params.get<protocol::RenameParams>();
  const Document& document = DocumentAt(rename.at.uri);
  const RenameOutcome outcome =
      Rename(document.analysis, OffsetOf(document, rename.at.position), rename.newName);
  if (!outcome.refusal.empty()) throw RequestError{ErrorCode::kRequestFailed, outcome.refusal};
  protocol::WorkspaceEdit edit{rename.at.uri, {}};
  // Every range refers to the text before the rename and is not shifted by the edits ahead of it,
  // as the protocol reads them: a two-letter label at offsets 0 and 10 that becomes four letters
  // still gives 0 to 2 and 10 to 12.
  for (const Edit& change : outcome.edits)
    edit.edits.push_back({RangeOf(document, change.span), change.text});
  return edit;
}

// Converts the children by calling itself, so the outline keeps their nesting and the recursion
// goes as deep as they nest. A symbol of any kind but kLabel is shown as an IF block.
protocol::DocumentSymbol Server::SymbolOf(const Document& document, const Symbol& symbol) const {
  const bool label = symbol.kind == Symbol::Kind::kLabel;
  protocol::DocumentSymbol converted{
      symbol.name,
      label ? "label" : "IF block",
      label ? protocol::SymbolKind::kFunction : protocol::SymbolKind::kNamespace,
      RangeOf(document, symbol.range),
      RangeOf(document, symbol.selection),
      {}};
  for (const Symbol& child : symbol.children)
    converted.children.push_back(SymbolOf(document, child));
  return converted;
}

json Server::DocumentSymbols(const json& params) {
  const Document& document = DocumentAt(params.get<protocol::DocumentParams>().uri);
  json symbols = json::array();
  for (const Symbol& symbol : SymbolsOf(document.analysis))
    symbols.push_back(SymbolOf(document, symbol));
  return symbols;
}

json Server::FoldingRanges(const json& params) {
  const Document& document = DocumentAt(params.get<protocol::DocumentParams>().uri);
  json ranges = json::array();
  for (const Fold& fold : FoldsOf(document.analysis))
    ranges.push_back(protocol::FoldingRange{fold.firstLine - 1, fold.lastLine - 1});
  return ranges;
}

json Server::Completion(const json& params) {
  const auto at = params.get<protocol::TextDocumentPositionParams>();
  const Document& document = DocumentAt(at.uri);
  const Suggestions suggestions = SuggestionsAt(document.analysis, OffsetOf(document, at.position));
  json items = json::array();
  // The total is added up first so that the array is allocated once.
  std::size_t count = suggestions.labels.size();
  for (const std::span<const Suggestion> list : suggestions.fixed) count += list.size();
  // A json value has no reserve() of its own; get_ref reaches the array inside and would throw if
  // `items` held another type.
  items.get_ref<json::array_t&>().reserve(count);
  const auto add = [&](const Suggestion& suggestion) {
    protocol::CompletionItem item{suggestion.label, KindOf(suggestion.kind), suggestion.detail,
                                  suggestion.documentation, std::nullopt};
    // A client that cannot expand snippets would insert their placeholder marks as text, so it
    // gets none.
    if (client_.snippets && !suggestion.snippet.empty()) item.snippet = suggestion.snippet;
    items.push_back(item);
  };
  for (const std::span<const Suggestion> list : suggestions.fixed)
    for (const Suggestion& suggestion : list) add(suggestion);
  for (const Suggestion& suggestion : suggestions.labels) add(suggestion);
  return items;
}

// A script that does not compile has no layout: the answer is no edit, and
// the diagnostics say why. A layout that would not compile the same is
// refused too, and told in the log.
json Server::Formatting(const json& params) {
  const std::string uri = params.get<protocol::DocumentParams>().uri;
  const Document& document = DocumentAt(uri);
  const Layout layout = LayoutOf(document.analysis);
  if (layout.refusal && layout.refusal->compiles)
    log_ << "veldor-tool lsp: not formatted: "
         << FormatFinding(
                uri, {Severity::kError, layout.refusal->message, layout.refusal->place, {}, {}})
         << '\n';
  // With no edit the answer is an empty array, so a refusal leaves the text alone without raising
  // an error in the editor.
  json edits = json::array();
  if (layout.edit)
    edits.push_back(protocol::TextEdit{RangeOf(document, layout.edit->span), layout.edit->text});
  return edits;
}

// Nothing is left to do, as Initialize already set kRunning. The entry in Notifications keeps the
// name from being logged as ignored.
void Server::Initialized(const json&, std::vector<json>&) {}

// Only records the status: RunServer ends the loop once Handle has returned. HandleNotification
// lets this through in every state, so an exit before shutdown gives 1.
void Server::Exit(const json&, std::vector<json>&) {
  exitStatus_ = state_ == State::kShutDown ? 0 : 1;
}

// The saved file's warning holds while the document is shown with LF line
// ends too: one that has gained a CR is no longer what was saved.
json Server::Diagnostics(const std::string& uri, const Document& document) const {
  // A published list replaces the previous one for the same URI, so it goes out even when empty:
  // that is what clears the marks of mended errors.
  protocol::PublishDiagnosticsParams published{uri, document.version, {}};
  std::vector<Finding> findings = DiagnosticsOf(document.analysis, warnings_);
  if (document.savedLfOnly && document.analysis.lfLineEnds)
    if (auto warning = LfOnlyFileWarning(document.analysis, warnings_))
      findings.insert(findings.begin(), std::move(*warning));
  for (const Finding& finding : findings) {
    protocol::Diagnostic diagnostic{RangeOf(document, finding.range),
                                    SeverityOf(finding.severity),
                                    finding.message,
                                    {},
                                    std::string(finding.warning)};
    // A related place is taken to lie in the same document: it is converted with this index and
    // sent under this URI.
    for (const RelatedPlace& related : finding.related)
      diagnostic.related.push_back({{uri, RangeOf(document, related.range)}, related.message});
    published.diagnostics.push_back(std::move(diagnostic));
  }
  return protocol::Notification("textDocument/publishDiagnostics", published);
}

void Server::DidOpen(const json& params, std::vector<json>& outgoing) {
  auto opened = params.get<protocol::DidOpenParams>();
  auto& document = documents_[opened.textDocument.uri];
  // The text is tested first, so the disk is touched only if the text shows LF-only line ends.
  // Both tests must run before the text is moved away below.
  const bool savedLfOnly = HasLfOnlyLineEnds(opened.textDocument.text) &&
                           SavedFileHasLfOnlyLineEnds(opened.textDocument.uri);
  document = std::make_unique<Document>(opened.textDocument.version,
                                        std::move(opened.textDocument.text), savedLfOnly);
  outgoing.push_back(Diagnostics(opened.textDocument.uri, *document));
}

// Applies the changes in turn to a local text and analyses the result once, at the end. An early
// return therefore leaves the open document untouched.
void Server::DidChange(const json& params, std::vector<json>& outgoing) {
  auto changed = params.get<protocol::DidChangeParams>();
  const auto found = documents_.find(changed.uri);
  if (found == documents_.end()) {
    log_ << "veldor-tool lsp: a change to " << changed.uri << ", which is not open\n";
    return;
  }
  std::string text = ShownText(found->second->analysis);
  for (protocol::ContentChange& change : changed.contentChanges) {
    // A change without a range brings the whole text, which overrides the changes before it.
    if (!change.range) {
      text = std::move(change.text);
      continue;
    }
    // Each change's range is a place in the text as the changes before it left it.
    const TextIndex index(text);
    const protocol::Position& start = change.range->start;
    const protocol::Position& stop = change.range->end;
    // One reversed range drops the whole notification, with the changes already applied to the
    // local text.
    if (stop.line < start.line || (stop.line == start.line && stop.character < start.character)) {
      log_ << "veldor-tool lsp: a change to " << changed.uri
           << " whose range ends before it starts; the document is kept as it was\n";
      return;
    }
    const std::uint64_t begin = index.OffsetOf({start.line, start.character}, encoding_);
    // The count end - begin is unsigned: without max(), an end below begin would wrap to a huge
    // number and replace() would cut off the rest of the text.
    const std::uint64_t end =
        std::max(begin, index.OffsetOf({stop.line, stop.character}, encoding_));
    // In "GOTO A", the range 0:5 to 0:6 with the text "B2" gives begin 5 and end 6, hence "GOTO
    // B2"; the next change then finds the line's end at 0:7.
    text.replace(begin, end - begin, change.text);
  }
  // The flag is read from the old document before the assignment destroys it. It is carried over
  // because a change in the editor does not alter the file on disk.
  found->second =
      std::make_unique<Document>(changed.version, std::move(text), found->second->savedLfOnly);
  outgoing.push_back(Diagnostics(changed.uri, *found->second));
}

// The saved file may now have other line ends than when it was opened.
void Server::DidSave(const json& params, std::vector<json>& outgoing) {
  const std::string uri = params.get<protocol::DocumentParams>().uri;
  const auto found = documents_.find(uri);
  if (found == documents_.end()) return;
  Document& document = *found->second;
  // The text is not analysed again; only the flag that rests on the disk is renewed. A shown text
  // without LF line ends spares reading the file.
  document.savedLfOnly = document.analysis.lfLineEnds && SavedFileHasLfOnlyLineEnds(uri);
  outgoing.push_back(Diagnostics(uri, document));
}

// erase() returns 0 for a document that is not open, so a second close publishes nothing.
void Server::DidClose(const json& params, std::vector<json>& outgoing) {
  const std::string uri = params.get<protocol::DidCloseParams>().uri;
  if (documents_.erase(uri) == 0) return;
  // What was published for the document goes with it.
  outgoing.push_back(
      protocol::Notification("textDocument/publishDiagnostics",
                             protocol::PublishDiagnosticsParams{uri, std::nullopt, {}}));
}

// kEnd must not reach this: it would be handled as a message and answered as an invalid request.
// RunServer tests for it first.
void Server::Handle(const Incoming& incoming, std::vector<json>& outgoing) {
  if (incoming.kind == Incoming::Kind::kMalformed)
    outgoing.push_back(protocol::ErrorResponse(nullptr, ErrorCode::kParseError,
                                               "Parse error: " + incoming.problem));
  else
    Handle(incoming.message, outgoing);
}

// Each message is answered in full before the next is read, so answers leave in the order of
// arrival.
int RunServer(std::istream& in, std::ostream& out, std::ostream& log) {
  MessageReader reader(in, log);
  Server server(log);
  for (;;) {
    const Incoming incoming = reader.Next();
    if (incoming.kind == Incoming::Kind::kEnd) {
      log << "veldor-tool lsp: the input ended without exit\n";
      return server.StatusAtEndOfInput();
    }
    std::vector<json> outgoing;
    server.Handle(incoming, outgoing);
    for (const json& message : outgoing) WriteMessage(out, message);
    // Looked at after writing, so what was appended still goes out, and an exit status counts even
    // if that write failed.
    if (server.ExitStatus()) return *server.ExitStatus();
    // A failed write shows only in the stream's state. Without this test the server would go on
    // working for a client that is gone.
    if (!out) {
      log << "veldor-tool lsp: the client no longer reads the output\n";
      return 1;
    }
  }
}

}  // namespace veldor::tool::lsp
