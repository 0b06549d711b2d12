// The editor server's protocol layer: each method of the Language Server
// Protocol mapped to its handler, the lifecycle (initialize, shutdown,
// exit), the open documents, and the conversion between the client's
// positions and the byte offsets of the features. Messages are handled one
// at a time, in the order they arrive.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool/lsp/features.h"
#include "tool/lsp/positions.h"
#include "tool/lsp/protocol.h"
#include "tool/lsp/transport.h"

namespace veldor::tool::lsp {

class Server {
 public:
  // Logs to `log` what the client is not told.
  explicit Server(std::ostream& log);

  // Handles one message from the client; the messages to send back, in
  // order, are appended to `outgoing`. Never throws.
  void Handle(const nlohmann::json& message, std::vector<nlohmann::json>& outgoing);
  // The same for a message as the transport read it: one that is no JSON
  // is answered with a parse error.
  void Handle(const Incoming& incoming, std::vector<nlohmann::json>& outgoing);

  // The exit status, once `exit` has arrived.
  std::optional<int> ExitStatus() const { return exitStatus_; }

  // The exit status when the input ends without `exit`.
  int StatusAtEndOfInput() const;

 private:
  enum class State { kWaiting, kRunning, kShutDown };

  // One version of an open document with the index of its text, as
  // analysed, whose positions are the client's. `savedLfOnly` tells what
  // was last found in its saved file, on opening or saving it.
  struct Document {
    Document(std::int64_t documentVersion, std::string text, bool savedFileLfOnly);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::int64_t version;
    Analysis analysis;
    TextIndex index;
    bool savedLfOnly;
  };

  using RequestHandler = nlohmann::json (Server::*)(const nlohmann::json& params);
  using NotificationHandler = void (Server::*)(const nlohmann::json& params,
                                               std::vector<nlohmann::json>& outgoing);
  static const std::map<std::string, RequestHandler>& Requests();
  static const std::map<std::string, NotificationHandler>& Notifications();

  void HandleRequest(const nlohmann::json& id, const std::string& method,
                     const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);
  void HandleNotification(const std::string& method, const nlohmann::json& params,
                          std::vector<nlohmann::json>& outgoing);

  nlohmann::json Initialize(const nlohmann::json& params);
  nlohmann::json Shutdown(const nlohmann::json& params);
  nlohmann::json Hover(const nlohmann::json& params);
  nlohmann::json Definition(const nlohmann::json& params);
  nlohmann::json References(const nlohmann::json& params);
  nlohmann::json PrepareRename(const nlohmann::json& params);
  nlohmann::json RenameLabel(const nlohmann::json& params);
  nlohmann::json DocumentSymbols(const nlohmann::json& params);
  nlohmann::json FoldingRanges(const nlohmann::json& params);
  nlohmann::json Completion(const nlohmann::json& params);
  nlohmann::json Formatting(const nlohmann::json& params);

  void Initialized(const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);
  void Exit(const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);
  void DidOpen(const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);
  void DidChange(const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);
  void DidClose(const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);
  void DidSave(const nlohmann::json& params, std::vector<nlohmann::json>& outgoing);

  const Document& DocumentAt(const std::string& uri) const;
  std::uint64_t OffsetOf(const Document& document, const protocol::Position& position) const;
  protocol::Range RangeOf(const Document& document, const SourceRange& range) const;
  protocol::Range RangeOf(const Document& document, const SourceSpan& span) const;
  nlohmann::json Diagnostics(const std::string& uri, const Document& document) const;
  protocol::DocumentSymbol SymbolOf(const Document& document, const Symbol& symbol) const;

  std::ostream& log_;
  State state_ = State::kWaiting;
  std::optional<int> exitStatus_;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  protocol::ClientCapabilities client_;
  std::map<std::string, std::unique_ptr<Document>> documents_;
  WarningSettings warnings_;                    // initializationOptions.warnings
  std::set<std::string> ignoredNotifications_;  // each logged once
};

// Serves the client on `in` and `out` until `exit` or the end of the input;
// returns the exit status.
int RunServer(std::istream& in, std::ostream& out, std::ostream& log);

}  // namespace veldor::tool::lsp
