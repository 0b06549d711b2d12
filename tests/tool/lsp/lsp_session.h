// A client's side of the editor server for tests: messages built as JSON,
// sent to the server in process, and the answers it gives.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool/lsp/server.h"

namespace veldor::tool::lsp::testing {

using nlohmann::json;

inline constexpr const char* kUri = "file:///lesson.txt";

// One framed message, as a client writes it.
inline std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string Framed(const json& message) { return Framed(message.dump()); }

// The messages of a framed stream, as the server wrote them; fails the test
// on anything else.
inline std::vector<json> Unframed(std::string stream) {
  std::vector<json> messages;
  while (!stream.empty()) {
    const std::size_t headerEnd = stream.find("\r\n\r\n");
    EXPECT_EQ(stream.rfind("Content-Length: ", 0), 0u) << stream;
    if (headerEnd == std::string::npos || stream.rfind("Content-Length: ", 0) != 0) break;
    const std::size_t length = std::stoul(stream.substr(16, headerEnd - 16));
    messages.push_back(json::parse(stream.substr(headerEnd + 4, length)));
    stream.erase(0, headerEnd + 4 + length);
  }
  return messages;
}

inline json Request(int id, const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

inline json Notification(const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

inline json At(std::uint64_t line, std::uint64_t character) {
  return {{"textDocument", {{"uri", kUri}}},
          {"position", {{"line", line}, {"character", character}}}};
}

inline json RangeOf(std::uint64_t line, std::uint64_t from, std::uint64_t toLine,
                    std::uint64_t to) {
  return {{"start", {{"line", line}, {"character", from}}},
          {"end", {{"line", toLine}, {"character", to}}}};
}

// A client that has initialized the server with `capabilities`.
class Session {
 public:
  explicit Session(json capabilities = json::object()) {
    initializeResult =
        Send(Request(0, "initialize", {{"capabilities", std::move(capabilities)}})).at(0);
    Send(Notification("initialized"));
  }

  std::vector<json> Send(const json& message) {
    std::vector<json> outgoing;
    server.Handle(message, outgoing);
    return outgoing;
  }

  // The one answer to a request: its result, or its error.
  json Ask(const std::string& method, json params) {
    const std::vector<json> answers = Send(Request(++lastId_, method, std::move(params)));
    EXPECT_EQ(answers.size(), 1u);
    if (answers.empty()) return nullptr;
    EXPECT_EQ(answers[0].at("id"), lastId_);
    return answers[0].contains("error") ? answers[0].at("error") : answers[0].at("result");
  }

  // Opens the document; the diagnostics published for it.
  json Open(const std::string& text, int version = 1) {
    const std::vector<json> published = Send(Notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", kUri}, {"languageId", "veldor"}, {"version", version}, {"text", text}}}}));
    EXPECT_EQ(published.size(), 1u);
    return published.empty() ? json() : published[0].at("params");
  }

  json Change(int version, json changes) {
    const std::vector<json> published = Send(Notification(
        "textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                   {"contentChanges", std::move(changes)}}));
    EXPECT_EQ(published.size(), 1u);
    return published.empty() ? json() : published[0].at("params");
  }

  std::ostringstream log;
  Server server{log};
  json initializeResult;

 private:
  int lastId_ = 0;
};

}  // namespace veldor::tool::lsp::testing
