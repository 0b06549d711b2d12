// The server as a process sees it: framed bytes in, framed messages out,
// and an exit status. Faults of the framing are answered where the protocol
// has an answer, logged, and passed over; nothing but messages reaches the
// output.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tool/lsp/lsp_session.h"
#include "tool/lsp/server.h"
#include "tool/lsp/transport.h"

namespace veldor::tool::lsp::testing {
namespace {

// Built once and joined into longer inputs by the tests below. Its id 1 is why a run that starts
// with it has "1" as its first answer, and a second copy in one session shows up as "1:-32600".
const std::string kInitialize =
    Framed(Request(1, "initialize", {{"capabilities", json::object()}}));
// The id 2 marks its answer in the tables. The exit status hangs on it: a run in which this
// request is answered ends with 0, even where the input stops without an exit, and other runs end
// with 1.
const std::string kShutdown = Framed(Request(2, "shutdown"));
// A notification has no id and gets no answer, so it adds nothing to the expected answers; it
// shows in the status alone.
const std::string kExit = Framed(Notification("exit"));

// What one run leaves behind, with output and log kept apart, so that a test can tell what the
// client receives from what is merely logged.
struct Served {
  int status;
  std::vector<json> answers;
  std::string log;
};

// Feeds a whole session at once to a fresh server, so no state passes from one call to the next.
// The input has an end, so the run comes back even where the session holds no exit.
Served Serve(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream log;
  // The run must be over before the two streams are read below, since they fill while it lasts.
  const int status = RunServer(in, out, log);
  return {status, Unframed(out.str()), log.str()};
}

// The ids and error codes of the answers, in order: "1", "null:-32700".
std::vector<std::string> Summary(const std::vector<json>& answers) {
  std::vector<std::string> summary;
  for (const json& answer : answers) {
    // An id of null counts as present and reads "null", which is how the answer to unparsable JSON
    // appears. Messages the server sends unasked have no id and go by their method, such as
    // textDocument/publishDiagnostics.
    std::string line = answer.contains("id") ? answer.at("id").dump() : answer.value("method", "?");
    if (answer.contains("error")) line += ":" + answer.at("error").at("code").dump();
    summary.push_back(line);
  }
  return summary;
}

// A request for the hover at a position given as it stands in the JSON.
std::string HoverAt(int id, const std::string& line, const std::string& character) {
  // The numbers are pasted in as text, not passed as integers, so that a case can send what an int
  // could not hold: 1.5, or "0" with its quotes.
  return Framed("{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) +
                ",\"method\":\"textDocument/hover\",\"params\":{\"textDocument\":{\"uri\":\"" +
                kUri + "\"},\"position\":{\"line\":" + line + ",\"character\":" + character +
                "}}}");
}

// A document opened with its text written into the JSON as it stands.
std::string OpenWithText(const std::string& text) {
  // The text is not escaped here, so the caller writes the JSON escapes: "\\r\\n" in C++ becomes
  // \r\n in the message. Raw bytes such as \xC3 pass as well, which a json object would refuse
  // when dumped as invalid UTF-8.
  return Framed(
      "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":"
      "{\"uri\":\"" +
      std::string(kUri) + "\",\"languageId\":\"veldor\",\"version\":1,\"text\":\"" + text +
      "\"}}}");
}

// Most faults here stand between messages that are in order. That the later ones still get their
// answers shows that the reader found its way back to the next header; only an input cut short, or
// a length past the limit, ends the reading early.
TEST(LspTransport, AnswersWhatTheFramingAllowsAndGoesOn) {
  // An unframed body, for cases that write their own headers. Its id 3 is used nowhere else, so a
  // "3" among the answers means that the body was taken for a message. With no initialize before
  // it the answer is -32002; behind a bad Content-Length it must be skipped and leave no answer.
  const std::string body = Request(3, "shutdown").dump();
  // A session with a document open, for the hover cases. Opening it makes the server publish
  // diagnostics, hence the method name between "1" and the hover's error. With the document there,
  // -32602 can only come from the position.
  const std::string opened = kInitialize + OpenWithText("RETURN\\r\\n");
  // The two wrong lengths lose different things. With 10, the first ten bytes fail as JSON and the
  // rest of the body runs straight into the next header, which must still be found. With five too
  // many, the message swallows the start of the first kShutdown, which is lost with it; the second
  // copy is there to be answered as "2".
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> answers;
    int status;
    // Empty where the case says nothing about the log: an empty string is found at position 0 of
    // any log.
    std::string logged;  // a part of what is logged
  } cases[] = {
      {"a whole session", kInitialize + kShutdown + kExit, {"1", "2"}, 0, ""},
      {"exit without shutdown", kInitialize + kExit, {"1"}, 1, ""},
      {"the input ends after shutdown",
       kInitialize + kShutdown,
       {"1", "2"},
       0,
       "ended without exit"},
      {"the input ends without shutdown", kInitialize, {"1"}, 1, "ended without exit"},
      {"headers ended by LF alone",
       "Content-Length: " + std::to_string(body.size()) + "\n\n" + body + kExit,
       {"3:-32002"},
       1,
       ""},
      {"other headers beside the length",
       "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body,
       {"3:-32002"},
       1,
       ""},
      {"malformed JSON",
       kInitialize + Framed(std::string("{\"jsonrpc\": \"2.0\", \"id\": 4,")) + kShutdown + kExit,
       {"1", "null:-32700", "2"},
       0,
       "no JSON"},
      {"a number past the range of a double",
       kInitialize + Framed(std::string("{\"jsonrpc\": \"2.0\", \"id\": 1E400}")) + kShutdown +
           kExit,
       {"1", "null:-32700", "2"},
       0,
       "no JSON"},
      {"invalid UTF-8 in a string, read as U+FFFD",
       kInitialize + Framed(std::string("{\"jsonrpc\":\"2.0\",\"method\":\"\xFF\"}")) + kShutdown +
           kExit,
       {"1", "2"},
       0,
       "1 ill-formed UTF-8 or UTF-16 sequence, each read as U+FFFD"},
      {"no Content-Length",
       kInitialize + "Content-Type: x\r\n\r\n" + body + kShutdown + kExit,
       {"1", "2"},
       0,
       "without a valid Content-Length"},
      {"a Content-Length that is no number",
       kInitialize + "Content-Length: twelve\r\n\r\n" + body + kShutdown + kExit,
       {"1", "2"},
       0,
       "\"twelve\" is no Content-Length"},
      {"a Content-Length too short",
       kInitialize + "Content-Length: 10\r\n\r\n" + body + kShutdown + kExit,
       {"1", "null:-32700", "2"},
       0,
       "skipping bytes that are no header"},
      {"a Content-Length too long",
       kInitialize + "Content-Length: " + std::to_string(body.size() + 5) + "\r\n\r\n" + body +
           kShutdown + kShutdown + kExit,
       {"1", "null:-32700", "2"},
       0,
       "no JSON"},
      {"bytes before the first header",
       "garbage\r\n\r\n" + kInitialize + kShutdown + kExit,
       {"1", "2"},
       0,
       "skipping bytes that are no header"},
      {"a message cut short by the end of the input",
       kInitialize + "Content-Length: 100\r\n\r\n{\"jsonrpc\"",
       {"1"},
       1,
       "ended 10 bytes into a message of 100"},
      {"the input ends inside a header", kInitialize + "Content-Len", {"1"}, 1, "inside a header"},
      {"a length past the limit",
       kInitialize + "Content-Length: 99999999999\r\n\r\n{}",
       {"1"},
       1,
       "passes the limit"},
      {"a JSON value that is no object",
       kInitialize + Framed(std::string("[1, 2]")) + Framed(std::string("3")),
       {"1", "null:-32600", "null:-32600"},
       1,
       ""},
      {"no jsonrpc member",
       kInitialize + Framed(json{{"id", 5}, {"method", "shutdown"}}),
       {"1", "5:-32600"},
       1,
       ""},
      {"an id that is neither number nor string",
       kInitialize +
           Framed(json{{"jsonrpc", "2.0"}, {"id", json::array()}, {"method", "shutdown"}}),
       {"1", "null:-32600"},
       1,
       ""},
      {"a request before initialize",
       Framed(Request(6, "textDocument/hover", At(0, 0))) + kInitialize,
       {"6:-32002", "1"},
       1,
       ""},
      {"a notification before initialize is dropped",
       Framed(Notification("textDocument/didOpen")) + kInitialize,
       {"1"},
       1,
       ""},
      {"an unknown request",
       kInitialize + Framed(Request(7, "textDocument/frobnicate")),
       {"1", "7:-32601"},
       1,
       ""},
      {"an unknown notification",
       kInitialize + Framed(Notification("workspace/frobnicate")) +
           Framed(Notification("$/setTrace")),
       {"1"},
       1,
       "ignoring the notification workspace/frobnicate"},
      {"initialize twice", kInitialize + kInitialize, {"1", "1:-32600"}, 1, ""},
      {"a request after shutdown",
       kInitialize + kShutdown + Framed(Request(8, "textDocument/hover", At(0, 0))) + kExit,
       {"1", "2", "8:-32600"},
       0,
       ""},
      {"params of the wrong shape",
       kInitialize + Framed(Request(9, "textDocument/hover", {{"textDocument", 5}})),
       {"1", "9:-32602"},
       1,
       ""},
      {"a document that is not open",
       kInitialize + Framed(Request(10, "textDocument/hover", At(0, 0))),
       {"1", "10:-32602"},
       1,
       ""},
      {"a negative line",
       opened + HoverAt(11, "-1", "0"),
       {"1", "textDocument/publishDiagnostics", "11:-32602"},
       1,
       ""},
      {"a negative character",
       opened + HoverAt(12, "0", "-3"),
       {"1", "textDocument/publishDiagnostics", "12:-32602"},
       1,
       ""},
      {"a character that is no integer",
       opened + HoverAt(13, "0", "1.5"),
       {"1", "textDocument/publishDiagnostics", "13:-32602"},
       1,
       ""},
      {"a line that is a string",
       opened + HoverAt(14, "\"0\"", "0"),
       {"1", "textDocument/publishDiagnostics", "14:-32602"},
       1,
       ""},
      {"a lone surrogate in a text, read as U+FFFD",
       kInitialize + OpenWithText("PRINT \\\"\\ud800\\\"\\r\\n"),
       {"1", "textDocument/publishDiagnostics"},
       1,
       "1 ill-formed UTF-8 or UTF-16 sequence,"},
      {"a surrogate pair is no fault",
       kInitialize + OpenWithText("PRINT \\\"\\ud834\\udd1e\\\"\\r\\n"),
       {"1", "textDocument/publishDiagnostics"},
       1,
       ""},
      {"bytes that are no UTF-8 in a text",
       kInitialize + OpenWithText("PRINT \\\"\xC3\x28 \xE2\x82\\\"\\r\\n"),
       {"1", "textDocument/publishDiagnostics"},
       1,
       "2 ill-formed UTF-8 or UTF-16 sequences"},
      {"an answer from the client is passed over",
       kInitialize + Framed(json{{"jsonrpc", "2.0"}, {"id", 99}, {"result", nullptr}}),
       {"1"},
       1,
       ""},
  };
  // Each case is served by a run of its own, so an initialize or an open document in one is
  // unknown to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Served run = Serve(c.input);
    EXPECT_EQ(Summary(run.answers), c.answers);
    EXPECT_EQ(run.status, c.status);
    // A search for a part, so other lines may be logged beside it. The comma after "sequence" in
    // one case keeps the singular apart from "sequences". There, C3 before "(" and the cut-off E2
    // 82 make 2.
    EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
  }
}

// A bad sequence is the longest start of a valid one, or else a single byte. E2 82 could still
// have become a character, so the two bytes give one replacement. C0 can begin nothing and A0
// cannot follow ED, so C0 AF ED A0 80 gives five.
TEST(LspTransport, TakesATextThatIsNoUtf8WithEachBadSequenceReadAsOneReplacement) {
  const struct {
    const char* name;
    std::string body;
    // Counts sequences, not bytes: 1 for the two bytes E2 82.
    std::size_t mended;
    std::string result;
  } cases[] = {
      {"well-formed text is left alone", "\"caf\xC3\xA9 \\ud834\\udd1e\"", 0,
       "\"caf\xC3\xA9 \\ud834\\udd1e\""},
      {"a stray continuation byte", "\"a\x80z\"", 1, "\"a\xEF\xBF\xBDz\""},
      {"a sequence cut short is one replacement", "\"\xE2\x82z\"", 1, "\"\xEF\xBF\xBDz\""},
      {"an overlong form and an encoded surrogate", "\"\xC0\xAF\xED\xA0\x80\"", 5,
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a lone high and a lone low surrogate", "\"\\uD800x\\udc00\"", 2, "\"\\uFFFDx\\uFFFD\""},
      {"an escaped backslash before a u is no escape", "\"\\\\ud800\"", 0, "\"\\\\ud800\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // MendText changes its argument in place, and the cases are const.
    std::string body = c.body;
    EXPECT_EQ(MendText(body), c.mended);
    EXPECT_EQ(body, c.result);
  }
}

// The third workspace/frobnicate comes after a different notification, so a server that remembered
// just the last method it had logged would fail here.
TEST(LspTransport, LogsEachKindOfIgnoredNotificationOnce) {
  const std::string ignored = Framed(Notification("workspace/frobnicate"));
  const Served run =
      Serve(kInitialize + ignored + ignored + Framed(Notification("workspace/other")) + ignored);
  const auto count = [&](const std::string& part) {
    std::size_t found = 0;
    // Searching on from one past the last hit finds every occurrence, so a repeated log line gives
    // 2 and fails.
    for (std::size_t at = run.log.find(part); at != std::string::npos;
         at = run.log.find(part, at + 1))
      ++found;
    return found;
  };
  EXPECT_EQ(count("ignoring the notification workspace/frobnicate"), 1u) << run.log;
  EXPECT_EQ(count("ignoring the notification workspace/other"), 1u) << run.log;
}

TEST(LspTransport, ErrorAnswersCarryTheProtocolsCodesAndMessages) {
  const Served run = Serve(kInitialize + Framed(std::string("{")) + Framed(Request(7, "nope")));
  // Stops the test here, since the lines below index into the answers.
  ASSERT_EQ(run.answers.size(), 3u);
  EXPECT_EQ(run.answers[1].at("id"), nullptr);
  EXPECT_EQ(run.answers[1].at("jsonrpc"), "2.0");
  EXPECT_EQ(run.answers[1].at("error").at("code"), -32700);
  // rfind from position 0 tests for a prefix; what follows it, the detail of the parse failure, is
  // left open.
  EXPECT_EQ(run.answers[1].at("error").at("message").get<std::string>().rfind("Parse error: ", 0),
            0u);
  // The whole answer is compared, so a member too many fails as well; the order of the members
  // does not matter.
  EXPECT_EQ(run.answers[2], json::parse(R"js({"jsonrpc": "2.0", "id": 7,
      "error": {"code": -32601, "message": "Unknown method nope"}})js"));
}

TEST(LspTransport, ServesADocumentOfSeveralMegabytes) {
  // Four megabytes of remarks and a last line that does compile.
  std::string text;
  // 4u << 20 is 4194304 bytes. At 59 bytes a remark that takes 71090 lines, 4194310 bytes in all.
  while (text.size() < (4u << 20))
    text += "; a remark that the compiler passes over, line after line\r\n";
  text += "GOTO NOWHERE\r\n";
  const json open =
      Notification("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", kUri}, {"languageId", "veldor"}, {"version", 1}, {"text", text}}}});
  const Served run = Serve(kInitialize + Framed(open) + kShutdown + kExit);
  // The answer to initialize, the diagnostics of the opened document, and the answer to shutdown,
  // in that order.
  ASSERT_EQ(run.answers.size(), 3u);
  const json& diagnostics = run.answers[1].at("params").at("diagnostics");
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0].at("message"), "label 'NOWHERE' not found");
  // Lines count from 0 in the protocol. The text holds 71091 line ends, the last one closing the
  // GOTO line, so that line is number 71090.
  EXPECT_EQ(diagnostics[0].at("range").at("start").at("line"),
            std::count(text.begin(), text.end(), '\n') - 1);
  EXPECT_EQ(run.status, 0);
}

TEST(LspTransport, WritesTextThatIsNoUtf8WithReplacementCharacters) {
  std::ostringstream out;
  // The literal is split because b is a hex digit: "\xFFb" would be read as one escape.
  WriteMessage(out, json{{"text", std::string("a\xFF"
                                              "b")}});
  // The length must be taken after the replacement: nine bytes up to the a, then a, three for
  // U+FFFD, b, and two to close make 16. Counted with the single bad byte it would be 14, and a
  // client would lose its place in the stream.
  EXPECT_EQ(out.str(),
            "Content-Length: 16\r\n\r\n{\"text\":\"a\xEF\xBF\xBD"
            "b\"}");
}

}  // namespace
}  // namespace veldor::tool::lsp::testing
