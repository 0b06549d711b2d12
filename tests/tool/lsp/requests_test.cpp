// The editor server's answers to the requests of a client, exact: each
// table holds a request at a place in a small script and the answer it
// must give. What a statement is and does comes from the statement
// reference and is compared with it, so that rewording a row is no failure;
// the texts the server works out (places, values, bytes) are pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tables/condition_reference.h"
#include "tables/statement_reference.h"
#include "tool/lsp/lsp_session.h"

namespace veldor::tool::lsp::testing {
namespace {

// Lines from 0, as the protocol counts them.
const std::string kScript =
    "; fixture\r\n"                                     // 0
    "START:  SETVAR(A, 70000)\r\n"                      // 1
    "        IF ALTITUDE(1000, 2.5)\r\n"                // 2
    "          PRINT \"climb\"\r\n"                     // 3
    "          GOSUB sub\r\n"                           // 4
    "        ELSE\r\n"                                  // 5
    "          GOTO START\r\n"                          // 6
    "        ENDIF\r\n"                                 // 7
    "        IF COM(121.75) ENDIF\r\n"                  // 8
    "        IF XPNDR(12345) ENDIF\r\n"                 // 9
    "        IF KEY(\"q\") IF KEY(57) ENDIF ENDIF\r\n"  // 10
    "        CFPD := RESULT + MEM[4600]\r\n"            // 11
    "SUB:    RETURN\r\n";                               // 12

// The params of a message that names the document and nothing else: didClose, documentSymbol and
// foldingRange below take it as it stands.
const json kDocument = {{"textDocument", {{"uri", kUri}}}};
// Passed to a Session as its capabilities. The hover tables that expect backticks need it: a
// client that does not list markdown gets the same texts as plain text, without those marks.
const json kMarkdown = {
    {"textDocument", {{"hover", {{"contentFormat", {"markdown", "plaintext"}}}}}}};

// A statement's line of the reference, as hover shows it.
std::string ReferenceText(std::string_view keyword) {
  // The row found gives both halves of the expected text, so the tests follow the table when it is
  // reworded. For a missing row the function returns a text that names the keyword, and the
  // comparison then fails readably instead of reading through a null pointer.
  const tables::StatementReference* row = tables::FindStatementReference(keyword);
  if (row == nullptr) return "no reference for " + std::string(keyword);
  return "`" + std::string(row->form) + "`: " + std::string(row->meaning);
}

// A condition's line of the reference, as hover shows it: what it tests and
// what its arguments mean.
std::string ConditionReferenceText(std::string_view name) {
  // The name must match a row exactly, letter case included, so callers pass it as the table
  // spells it, not as a script may write it.
  for (const tables::ConditionReference& row : tables::kConditionReference) {
    if (row.name != name) continue;
    std::string text = "`" + std::string(row.form) + "`: true when " + std::string(row.tests);
    // A condition without arguments ends after what it tests, with no full stop: `GEARUP()` gives
    // "true when the landing gear is up". With arguments a full stop and a blank join the two
    // parts, as in "lies in a range. from, to: ...".
    if (!row.arguments.empty()) text += ". " + std::string(row.arguments);
    return text;
  }
  // Reached when no row has the name. The text is one no hover should equal, so a misspelt name in
  // a test fails and says which name it was.
  return "no reference for " + std::string(name);
}

json HoverOf(const std::string& text, std::uint64_t line, std::uint64_t from, std::uint64_t to) {
  return {{"contents", {{"kind", "markdown"}, {"value", text}}},
          {"range", RangeOf(line, from, line, to)}};
}

// Pins the whole answer to initialize, so that a capability added, dropped or changed fails here.
// A second client then shows which parts depend on what the client says it supports.
TEST(LspRequests, InitializeSaysExactlyWhatIsServed) {
  Session session;
  // The full message rather than its result alone. Its id is 0 because the Session constructor
  // sends initialize with that id; Ask counts from 1, so the two do not collide.
  const json expected = json::parse(R"js({"jsonrpc": "2.0", "id": 0, "result": {
      "capabilities": {
        "positionEncoding": "utf-16",
        "textDocumentSync": {"openClose": true, "change": 2, "save": true},
        "hoverProvider": true, "definitionProvider": true, "referencesProvider": true,
        "renameProvider": true, "documentSymbolProvider": true, "foldingRangeProvider": true,
        "completionProvider": {"resolveProvider": false}, "documentFormattingProvider": true},
      "serverInfo": {"name": "veldor-tool", "version": "1.1"}}})js");
  EXPECT_EQ(session.initializeResult, expected);
  // This client lists utf-16 first and utf-8 second, and the server is still expected to take
  // utf-8: the choice does not follow the client's order.
  Session utf8(json{{"general", {{"positionEncodings", {"utf-16", "utf-8"}}}},
                    {"textDocument", {{"rename", {{"prepareSupport", true}}}}}});
  const json& capabilities = utf8.initializeResult.at("result").at("capabilities");
  EXPECT_EQ(capabilities.at("positionEncoding"), "utf-8");
  // With prepareSupport the provider is an object instead of the plain `true` expected above.
  EXPECT_EQ(capabilities.at("renameProvider"), json({{"prepareProvider", true}}));
}

TEST(LspRequests, DiagnosticsCarryTheRangeTheMessageAndTheVersion) {
  // Worked numbers for two cases. The long line has 7 characters up to its opening quote, 250 of
  // x, the closing quote and 8 more, 266 in all: the warning covers 255 to 266, and the error for
  // the quote that is cut off is an empty range at 255. The integer 70000 is stored as 70000 -
  // 65536 = 4464.
  const struct {
    const char* name;
    std::string script;
    // The complete array in its order, which is not simply the order of places: where the note on
    // characters outside ASCII appears it stands last, even after an error on a later line.
    json diagnostics;
  } cases[] = {
      {"a clean script", "PRINT \"x\"\r\n", json::array()},
      {"the word at fault", "RETURN\r\nSETVAR(A, FOO)\r\n",
       json::parse(R"js([{"range": {"start": {"line": 1,
          "character": 10}, "end": {"line": 1, "character": 13}}, "severity": 1, "source": "veldor",
          "message": "Error in constant"}])js")},
      {"an error found at the end, at its cause, with the other causes related",
       "GOTO ONE\r\nGOTO TWO\r\n",
       json::parse(R"js([{"range": {"start": {"line": 0, "character": 5},
          "end": {"line": 0, "character": 8}}, "severity": 1, "source": "veldor", "message": "label 'ONE' not found",
          "relatedInformation": [{"location": {"uri": "file:///lesson.txt", "range": {"start": {"line": 1,
          "character": 5}, "end": {"line": 1, "character": 8}}}, "message": "another jump to a label not defined"}]}])js")},
      {"a character outside ASCII, counted in UTF-16 units",
       "PRINT \"\xF0\x9D\x84\x9E caf\xC3\xA9\"\r\nWAIT(x)\r\n",
       json::parse(
           R"js([{"range": {"start": {"line": 1, "character": 5}, "end": {"line": 1, "character": 6}},
          "severity": 1, "source": "veldor", "message": "Error in constant"},
          {"range": {"start": {"line": 0, "character": 7}, "end": {"line": 0, "character": 9}}, "severity": 3,
          "source": "veldor", "message": "This script holds characters outside ASCII: veldor compiles the file's own bytes, which may differ from the text shown here"}])js")},
      // The byte-order mark is one UTF-16 unit of the first word; the
      // warning, its cause, comes before the error at the same place.
      {"a byte-order mark", "\xEF\xBB\xBFPRINT \"x\"\r\n",
       json::parse(
           R"js([{"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 1}},
          "severity": 2, "source": "veldor", "code": "byte-order-mark",
          "message": "UTF-8 byte-order mark: its three bytes are read as script text"},
          {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 6}},
          "severity": 1, "source": "veldor", "message": "unknown statement or variable '\ufeffPRINT'"},
          {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 1}}, "severity": 3,
          "source": "veldor", "message": "This script holds characters outside ASCII: veldor compiles the file's own bytes, which may differ from the text shown here"}])js")},
      // An editor may show a CR LF file with LF line ends: the document is
      // read as if each LF were CR LF (the saved file, none here, has its own
      // warning when veldor refuses it).
      {"LF line ends: each LF read as CR LF", "PRINT \"a\"\nWAIT(x)\n",
       json::parse(
           R"js([{"range": {"start": {"line": 1, "character": 5}, "end": {"line": 1, "character": 6}},
          "severity": 1, "source": "veldor", "message": "Error in constant"}])js")},
      // A lone LF within a text is a character of it and warns of nothing.
      {"a lone LF among CR LF line ends, after the error it causes",
       "PRINT \"a\nb\"\r\nRESET\nWAIT(1)\r\n",
       json::parse(
           R"js([{"range": {"start": {"line": 2, "character": 0}, "end": {"line": 3, "character": 4}},
          "severity": 1, "source": "veldor", "message": "unknown statement or variable 'RESET\\x0AWAIT'"},
          {"range": {"start": {"line": 2, "character": 5}, "end": {"line": 3, "character": 0}},
          "severity": 2, "source": "veldor", "code": "lone-lf",
          "message": "lone LF does not end a line: the next line belongs to this one"}])js")},
      {"values stored other than written, and a label never used",
       "START: SETVAR(A, 70000)\r\nIF XPNDR(12345) ENDIF\r\nWAIT(70000.5)\r\n",
       json::parse(
           R"js([{"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 6}},
          "severity": 2, "source": "veldor", "code": "unused-label", "message": "label START is never used"},
          {"range": {"start": {"line": 0, "character": 17}, "end": {"line": 0, "character": 22}},
          "severity": 2, "source": "veldor", "code": "stored-value", "message": "integer 70000 is stored as 4464"},
          {"range": {"start": {"line": 1, "character": 9}, "end": {"line": 1, "character": 14}},
          "severity": 2, "source": "veldor", "code": "stored-value", "message": "code 12345 is stored as 2345"},
          {"range": {"start": {"line": 2, "character": 5}, "end": {"line": 2, "character": 12}},
          "severity": 2, "source": "veldor", "code": "stored-value",
          "message": "number 70000.5 is stored with integer part 4464"}])js")},
      // The rest of a long line is passed over, and the text it cuts short
      // misses its closing quote where the line ends.
      {"a line longer than 255 characters, from its first ignored byte",
       "PRINT \"" + std::string(250, 'x') + "\" WAIT(1)\r\nRESET\r\n",
       json::parse(
           R"js([{"range": {"start": {"line": 0, "character": 255}, "end": {"line": 0, "character": 266}},
          "severity": 2, "source": "veldor", "code": "long-line",
          "message": "line longer than 255 characters: the rest is ignored"},
          {"range": {"start": {"line": 0, "character": 255}, "end": {"line": 0, "character": 255}},
          "severity": 1, "source": "veldor", "message": "'\"' expected"}])js")},
      {"an IF never closed, with the other open IF related", "IF GEARUP()\r\nIF GEARUP()\r\n",
       json::parse(
           R"js([{"range": {"start": {"line": 1, "character": 0}, "end": {"line": 1, "character": 11}},
          "severity": 1, "source": "veldor", "message": "If without endif",
          "relatedInformation": [{"location": {"uri": "file:///lesson.txt", "range": {"start": {"line": 0,
          "character": 0}, "end": {"line": 0, "character": 11}}}, "message": "another IF block still open"}]}])js")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case, so that no document, version or diagnostic of the case before
    // can show in this one.
    Session session;
    // Version 7 differs from the default of Open, so the check below shows that the number sent
    // comes back and not a fixed 1.
    const json published = session.Open(c.script, 7);
    EXPECT_EQ(published.at("uri"), kUri);
    EXPECT_EQ(published.at("version"), 7);
    EXPECT_EQ(published.at("diagnostics"), c.diagnostics);
  }
}

// Runs the same edits once in each encoding. An edit applied at the wrong character would leave a
// broken script, so the diagnostics after each step tell whether the place was understood.
TEST(LspRequests, ChangesApplyInTheNegotiatedEncodingAndPublishTheirVersion) {
  // The G clef takes two UTF-16 units and four bytes: the same edit is
  // written at character 16 in one encoding and 18 in the other.
  const std::string script = "PRINT \"\xF0\x9D\x84\x9E\" GOTO X\r\nY:\r\n";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "utf-16");
    // A client that offers only utf-8 gets it; one that says nothing about encodings is served in
    // utf-16, as the first test pins.
    Session session(utf8 ? json{{"general", {{"positionEncodings", {"utf-8"}}}}} : json::object());
    // The error is expected first; the note on the G clef follows it. Y is defined but never
    // jumped to, and it is offered as the likely name.
    EXPECT_EQ(session.Open(script).at("diagnostics").at(0).at("message"),
              "label 'X' not found; did you mean 'Y'?");
    // Seven characters lead up to the G clef. In UTF-16 units it takes 7 and 8, the closing quote
    // is 9, GOTO starts at 11 and X is at 16. In bytes the clef takes 7 to 10, which moves all
    // that follows by two, so X is at 18.
    const std::uint64_t x = utf8 ? 18 : 16;
    // Turns the jump to X into a jump to Y, which the second line defines, so the error must go.
    json published = session.Change(2, {{{"range", RangeOf(0, x, 0, x + 1)}, {"text", "Y"}}});
    EXPECT_EQ(published.at("version"), 2);
    EXPECT_EQ(published.at("diagnostics").size(), 1u);  // only the note on the G clef
    // Several changes in one message, each in the text the one before left.
    published = session.Change(3, {{{"range", RangeOf(1, 0, 1, 1)}, {"text", "ZZ"}},
                                   {{"range", RangeOf(0, x, 0, x + 1)}, {"text", "ZZ"}}});
    // The two changes of the message give one publication, with the version of the message.
    EXPECT_EQ(published.at("version"), 3);
    // The first change renames the definition and the second the jump. Were only one of them
    // applied, the jump would name a missing label and a second diagnostic would appear.
    EXPECT_EQ(published.at("diagnostics").size(), 1u);
    const json hover = session.Ask("textDocument/hover", At(0, x + 1));
    EXPECT_EQ(hover.at("contents").at("value"), "ZZ: label defined on line 2");
    EXPECT_EQ(hover.at("range"), RangeOf(0, x, 0, x + 2));
    // A change without a range replaces the whole text.
    published = session.Change(4, {{{"text", "GOTO Q\r\n"}}});
    // The new text has neither a label to suggest nor a character outside ASCII, so the message
    // ends without a suggestion.
    EXPECT_EQ(published.at("diagnostics").at(0).at("message"), "label 'Q' not found");
  }
}

// Changes to a document shown with LF line ends are made to the text as the
// client has it: an LF they bring is one more LF line end, and the layout
// keeps them all LF.
TEST(LspRequests, ChangesToADocumentWithLfLineEndsKeepThem) {
  // Each step edits the text that the step before left, so the order matters: the last check holds
  // only if all three changes were made at the places the client meant.
  Session session;
  // No diagnostics at all: in a document whose line ends are all LF, an LF is taken as a line end
  // and brings no warning of a lone LF.
  EXPECT_EQ(session.Open("goto x\nx:\n").at("diagnostics"), json::array());
  session.Change(2, {{{"range", RangeOf(0, 0, 0, 4)}, {"text", "GOTO"}}});
  const json published =
      session.Change(3, {{{"range", RangeOf(2, 0, 2, 0)}, {"text", "wait(x)\nreset\n"}}});
  EXPECT_EQ(published.at("diagnostics"),
            json::parse(R"js([{"range": {"start": {"line": 2, "character": 5},
      "end": {"line": 2, "character": 6}}, "severity": 1, "source": "veldor", "message": "Error in constant"}])js"));
  // Puts a number in place of the faulty x. Without this step the script would not compile, and
  // formatting would answer with no edits.
  session.Change(4, {{{"range", RangeOf(2, 5, 2, 6)}, {"text", "1"}}});
  // The options ask for four columns, yet the layout expected below indents by eight: the
  // formatter's own layout does not follow them.
  const json params = {{"textDocument", {{"uri", kUri}}},
                       {"options", {{"tabSize", 4}, {"insertSpaces", true}}}};
  EXPECT_EQ(session.Ask("textDocument/formatting", params),
            json::array({{{"range", RangeOf(0, 0, 4, 0)},
                          {"newText", "        GOTO x\nx:\n        WAIT(1)\n        RESET\n"}}}));
}

// A document shown with LF line ends may come from a CR LF file or from one
// that veldor refuses: the saved file tells, read when the document is
// opened and each time it is saved. Only a `file:` URI names one, and a
// file that cannot be read tells nothing.
TEST(LspRequests, WarnsOfASavedFileWithLfLineEnds) {
  // Two random numbers in the name keep runs that share the temporary folder apart.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("veldor-lsp-" + std::to_string(std::random_device{}()) +
                                        "-" + std::to_string(std::random_device{}()));
  // create_directory returns false for a folder that exists already. The test then stops, and
  // neither writes into that folder nor removes it at the end.
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // Writes the bytes as given, replacing what the file held. Binary mode matters: in text mode
  // Windows would turn each LF into CR LF and the LF-only files would not be LF-only. The stream
  // is a temporary, so the file is written and closed when the statement ends, before the server
  // looks at it.
  const auto save = [&](const std::filesystem::path& name, std::string_view bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  // "file:///tmp/..." from a POSIX path, "file:///C:/..." from a Windows one.
  const auto uriOf = [&](const std::string& name) {
    const std::string path = (folder / name).generic_string();
    return (path.starts_with('/') ? "file://" : "file:///") + path;
  };
  save("lf.txt", "RESET\nMENU\n");
  save("crlf.txt", "RESET\r\nMENU\r\n");
  save("a b.txt", "RESET\nMENU\n");
  // The u8 prefix makes the path from UTF-8 whatever the platform's own encoding is. U+00DC is the
  // bytes C3 9C there, which is why the case below writes the name as `%C3%9Cbung.txt`.
  save(u8"\u00dcbung.txt", "RESET\nMENU\n");
  // A folder with the name of a script: it exists, but there are no bytes to read from it, so it
  // must give no warning and no failure.
  std::filesystem::create_directory(folder / "folder.txt");
  // The one warning expected, laid on the first line of the text: characters 0 to 5 are the word
  // RESET.
  const json warning = json::parse(R"js([{"range": {"start": {"line": 0, "character": 0},
      "end": {"line": 0, "character": 5}}, "severity": 2, "source": "veldor", "code": "lf-only",
      "message": "the saved file has LF line ends, which veldor refuses: save it with CR LF line ends, or convert it with veldor-tool fmt --crlf -i"}])js");
  const std::string lfText = "RESET\nMENU\n";
  // The warning needs both sides: a saved file with LF line ends and a document shown with LF line
  // ends. Where the document has CR LF already, or the file has it or cannot be read, the list is
  // empty.
  const struct {
    const char* name;
    std::string uri;
    std::string text;  // as the client shows it
    json diagnostics;
  } cases[] = {
      {"an LF-only file shown as it is", uriOf("lf.txt"), lfText, warning},
      {"a CR LF file shown with LF line ends", uriOf("crlf.txt"), lfText, json::array()},
      {"an LF-only file whose document has CR LF line ends already", uriOf("lf.txt"),
       "RESET\r\nMENU\r\n", json::array()},
      {"a name with a blank, percent-encoded", uriOf("a%20b.txt"), lfText, warning},
      {"a name beyond ASCII, percent-encoded in UTF-8", uriOf("%C3%9Cbung.txt"), lfText, warning},
      {"another scheme", "untitled:lf.txt", lfText, json::array()},
      {"a file that is not there", uriOf("missing.txt"), lfText, json::array()},
      {"a folder", uriOf("folder.txt"), lfText, json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    // Sent by hand because Session::Open uses the fixed kUri, while here the URI is what is
    // tested.
    const std::vector<json> published = session.Send(Notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", c.uri}, {"languageId", "veldor"}, {"version", 1}, {"text", c.text}}}}));
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].at("params").at("diagnostics"), c.diagnostics);
  }

  // Saving reads the file again; a change keeps what the last one found.
  Session session;
  // The params of didSave, which name the file and carry no text: what the server learns from a
  // save it must read from the file.
  const json document = {{"textDocument", {{"uri", uriOf("lf.txt")}}}};
  session.Send(Notification(
      "textDocument/didOpen",
      {{"textDocument", {{"uri", uriOf("lf.txt")}, {"version", 1}, {"text", lfText}}}}));
  // Gives a null value when the server sends no message or several. Null equals neither the
  // warning nor an empty array, so such a case fails the comparison instead of reading past the
  // end of the vector.
  const auto diagnosticsAfter = [&](const json& message) {
    const std::vector<json> published = session.Send(message);
    return published.size() == 1 ? published[0].at("params").at("diagnostics") : json();
  };
  // Replaces MENU with MENU: the text stays the same and only the version moves on, so the warning
  // can be lost only if a change forgets what was found in the file.
  const json change =
      Notification("textDocument/didChange",
                   {{"textDocument", {{"uri", uriOf("lf.txt")}, {"version", 2}}},
                    {"contentChanges", {{{"range", RangeOf(1, 0, 1, 4)}, {"text", "MENU"}}}}});
  EXPECT_EQ(diagnosticsAfter(change), warning);
  // Only the file changes here; the document in the session still has its LF line ends. The
  // warning must go on the word of the file alone.
  save("lf.txt", "RESET\r\nMENU\r\n");
  EXPECT_EQ(diagnosticsAfter(Notification("textDocument/didSave", document)), json::array());
  // The way back: a file that turns to LF line ends while it is open is warned of at its next
  // save, not only when it is opened.
  save("lf.txt", lfText);
  EXPECT_EQ(diagnosticsAfter(Notification("textDocument/didSave", document)), warning);
  // Removes the folder with all that was written into it; the session holds its document as text
  // and needs the files no more.
  std::filesystem::remove_all(folder);
}

// Sends changes that are malformed in one respect each and checks three things: nothing is
// published, the log says why, and the text is still the one that was opened.
TEST(LspRequests, ChangesThatCannotApplyAreRefusedAndTheDocumentKept) {
  // Covers RETURN, the six characters of the document's one line. A change over it is valid, so in
  // the cases that use it the fault lies elsewhere.
  const json whole = RangeOf(0, 0, 0, 6);
  const struct {
    const char* name;
    json textDocument;
    // The replacement is mostly `GOTO NOWHERE`, a jump to a label that does not exist. Had it been
    // applied, the document would no longer be free of errors, and the last check would see it. In
    // the case of two changes the first is valid on its own, and it must be dropped together with
    // the second.
    json changes;
    // A part of the log is enough to match, so the words around it may change.
    std::string logged;
  } cases[] = {
      {"a negative line",
       {{"uri", kUri}, {"version", 2}},
       {{{"range",
          {{"start", {{"line", -1}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 6}}}}},
         {"text", "GOTO NOWHERE"}}},
       "line must be a non-negative integer"},
      {"a negative character",
       {{"uri", kUri}, {"version", 2}},
       {{{"range",
          {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", -2}}}}},
         {"text", "GOTO NOWHERE"}}},
       "character must be a non-negative integer"},
      {"a range whose start is after its end",
       {{"uri", kUri}, {"version", 2}},
       {{{"range", RangeOf(0, 6, 0, 0)}, {"text", "GOTO NOWHERE"}}},
       "ends before it starts"},
      {"... also in a later change of the same message",
       {{"uri", kUri}, {"version", 2}},
       {{{"range", whole}, {"text", "GOTO NOWHERE"}},
        {{"range", RangeOf(1, 0, 0, 0)}, {"text", "x"}}},
       "ends before it starts"},
      {"a version that is no integer",
       {{"uri", kUri}, {"version", 2.5}},
       {{{"range", whole}, {"text", "GOTO NOWHERE"}}},
       "version must be an integer"},
      {"a version that is a string",
       {{"uri", kUri}, {"version", "2"}},
       {{{"range", whole}, {"text", "GOTO NOWHERE"}}},
       "didChange failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    session.Open("RETURN\r\n");
    // Uses Send and not Session::Change, which expects one publication and would itself fail for a
    // change that is refused.
    const std::vector<json> published =
        session.Send(Notification("textDocument/didChange", {{"textDocument", c.textDocument},
                                                             {"contentChanges", c.changes}}));
    EXPECT_TRUE(published.empty());
    // The log is the only place where the refusal shows: a notification has no id and so gets no
    // answer that could carry an error.
    EXPECT_NE(session.log.str().find(c.logged), std::string::npos) << session.log.str();
    // The document is as it was: an empty change publishes its diagnostics, none.
    const json kept = session.Change(3, {{{"range", RangeOf(0, 0, 0, 0)}, {"text", ""}}});
    // `RETURN` alone gives no diagnostics. If any part of the refused message had stayed in the
    // text, the missing label NOWHERE would be reported here.
    EXPECT_EQ(kept.at("diagnostics"), json::array());
  }
}

// Opens the same script twice, first with the default warnings and then with options given at
// initialization, so that the difference comes from the options alone.
TEST(LspRequests, WarningsAreNamedByTheirCodeAndSetByInitializationOptions) {
  Session plain;
  // Holds the diagnostics of the script under the defaults: one for the label nothing jumps to and
  // one for 70000, which is stored as 4464.
  const json script = plain.Open("START: SETVAR(A, 70000)\r\n").at("diagnostics");
  // An assertion and not an expectation, since the lines below index the array.
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].at("code"), "unused-label");
  EXPECT_EQ(script[1].at("code"), "stored-value");
  EXPECT_EQ(script[1].at("severity"), 2);

  // A server driven by hand, because the Session constructor sends capabilities and has no way to
  // pass initializationOptions. The log is declared before the server and so outlives it.
  std::ostringstream log;
  Server server(log);
  std::vector<json> outgoing;
  // One option of each kind: the first turns a warning off, the second raises one to an error, and
  // the third names a warning that does not exist.
  server.Handle(
      Request(1, "initialize",
              {{"capabilities", json::object()},
               {"initializationOptions",
                {{"warnings", {"-Wno-unused-label", "-Werror=stored-value", "-Wbogus"}}}}}),
      outgoing);
  server.Handle(Notification("initialized"), outgoing);
  // Drops the answer to initialize, so that the count below is of what opening the document
  // publishes.
  outgoing.clear();
  server.Handle(Notification("textDocument/didOpen", {{"textDocument",
                                                       {{"uri", kUri},
                                                        {"languageId", "veldor"},
                                                        {"version", 1},
                                                        {"text", "START: SETVAR(A, 70000)\r\n"}}}}),
                outgoing);
  ASSERT_EQ(outgoing.size(), 1u);
  const json& set = outgoing[0].at("params").at("diagnostics");
  // The unused label is gone and the stored value is left: of the two diagnostics above, only the
  // one not turned off.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].at("code"), "stored-value");
  // The same diagnostic had severity 2 under the defaults; -Werror raises it to 1, the severity
  // that errors carry in the tables above.
  EXPECT_EQ(set[0].at("severity"), 1);
  // The unknown name is reported in the log and does no more harm: the two options beside it took
  // effect.
  EXPECT_NE(log.str().find("unknown warning 'bogus'"), std::string::npos) << log.str();
}

TEST(LspRequests, RelatedPlacesSayWhatTheyAre) {
  Session session;
  const json diagnostics = session.Open("START:\r\nRETURN\r\nSTART:\r\n").at("diagnostics");
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0].at("message"), "duplicate label 'START'");
  // The range ends at 6, so it covers the colon too; definition and rename further down use the
  // name alone, which ends at 5.
  EXPECT_EQ(
      diagnostics[0].at("relatedInformation"),
      json::parse(R"js([{"location": {"uri": "file:///lesson.txt", "range": {"start": {"line": 0,
                "character": 0}, "end": {"line": 0, "character": 6}}}, "message": "first defined here"}])js"));
}

// An editor keeps showing what was last published for a document, so closing must publish an empty
// list. The script has an error, which gives the list something to clear.
TEST(LspRequests, ClosingADocumentClearsItsDiagnostics) {
  Session session;
  session.Open("GOTO Q\r\n");
  const std::vector<json> cleared = session.Send(Notification("textDocument/didClose", kDocument));
  ASSERT_EQ(cleared.size(), 1u);
  // Compared whole: the params hold the URI and the empty list, and no version, since the document
  // is no longer open.
  EXPECT_EQ(cleared[0].at("params"), json({{"uri", kUri}, {"diagnostics", json::array()}}));
  // After closing, the server no longer answers for the document. Ask returns the error object
  // when an answer has one, which is why its code can be read directly.
  EXPECT_EQ(session.Ask("textDocument/hover", At(0, 0)).at("code"), -32602);
}

TEST(LspRequests, HoverTellsWhatEachTokenIsAndHowItIsStored) {
  Session session(kMarkdown);
  session.Open(kScript);
  // How some numbers come about: 70000 is 0x11170, of which the low 16 bits are 0x1170, or 4464,
  // written low byte first as 70 11. 1000 is 0x03E8 and stands in the second word, after the
  // fraction. 121.75 less 100 is 21.75, whose four digits become 0x2175. A text of 5 characters
  // takes 6 bytes with its closing zero.
  const struct {
    std::uint64_t line, character;
    // The whole result. The rows with nullptr expect a JSON null: a place with nothing to tell is
    // answered, not refused as an error.
    json answer;
  } cases[] = {
      {1, 2, HoverOf("`START:`: label at offset 0x0000 (0), named by 1 jump", 1, 0, 6)},
      {1, 9, HoverOf(ReferenceText("SETVAR"), 1, 8, 14)},
      {1, 15, HoverOf("`A`: variable, address 0x0410 (1040)", 1, 15, 16)},
      {1, 20,
       HoverOf(
           "`70000`: integer, stored as the 16-bit word 0x1170 (bytes 70 11), which reads 4464; "
           "70000 does not fit in 16 bits and wraps",
           1, 18, 23)},
      {2, 8, HoverOf(ReferenceText("IF"), 2, 8, 10)},
      {2, 13, HoverOf(ConditionReferenceText("ALTITUDE"), 2, 11, 19)},
      {2, 22,
       HoverOf("`1000`: number, stored as FixedPoint: the words 0x0000 0x03E8 (bytes 00 00 E8 03), "
               "which "
               "read back as 1000",
               2, 20, 24)},
      {2, 28,
       HoverOf("`2.5`: number, stored as FixedPoint: the words 0x7FFF 0x0002 (bytes FF 7F 02 00), "
               "which "
               "read back as 2.5",
               2, 26, 29)},
      {3, 18,
       HoverOf("text of 5 characters, stored with a closing zero byte in 6 bytes", 3, 17, 22)},
      {4, 18, HoverOf("`SUB`: label defined on line 13", 4, 16, 19)},
      {5, 9, HoverOf(ReferenceText("ELSE"), 5, 8, 12)},
      {6, 18, HoverOf("`START`: label defined on line 2", 6, 15, 20)},
      {8, 16,
       HoverOf("`121.75`: frequency, stored as the FrequencyWord 0x2175 (bytes 75 21), the digits "
               "21.75; "
               "a value above 100 is stored less 100",
               8, 15, 21)},
      {9, 19,
       HoverOf("`12345`: code, stored as the DigitCode \"2345\" (bytes 32 33 34 35); only the last "
               "four "
               "digits are kept",
               9, 17, 22)},
      {10, 16, HoverOf("`q`: key, stored as its ScanCode 0x0010 (bytes 10 00)", 10, 16, 17)},
      {10, 27,
       HoverOf(
           "`57`: key given as an integer, stored as written: the 16-bit word 0x0039 (bytes 39 00)",
           10, 27, 29)},
      {11, 9,
       HoverOf("`CFPD`: variable, address 0x07B6 (1974); also named `EFIS_ACTIVE_CYCL`", 11, 8,
               12)},
      {11, 14, HoverOf(ReferenceText(":="), 11, 14, 15)},
      {11, 19,
       HoverOf("`RESULT`: variable, address 0x0000 (0); also named `REMAINDER`", 11, 16, 22)},
      {11, 23, HoverOf("`+`: operator, OperatorNumber 1", 11, 23, 24)},
      {11, 29,
       HoverOf("`MEM[4600]`: address 0x11F8 (4600), the variable `AUTOP_MASTER`", 11, 25, 34)},
      {0, 3, nullptr},   // a remark
      {1, 16, nullptr},  // a comma
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.character));
    // At names the document and the position; Ask also checks that there is exactly one answer and
    // that it has the id of the request.
    EXPECT_EQ(session.Ask("textDocument/hover", At(c.line, c.character)), c.answer);
  }
}

// A client that does not list markdown gets the same texts without its marks,
// a backtick that is the text itself kept.
TEST(LspRequests, HoverIsPlainTextForAClientWithoutMarkdown) {
  // Two ways not to support markdown, saying nothing about hover and listing plain text alone,
  // must lead to the same answers.
  const struct {
    const char* name;
    json capabilities;
  } clients[] = {
      {"no hover capability", json::object()},
      {"plain text only", {{"textDocument", {{"hover", {{"contentFormat", {"plaintext"}}}}}}}},
  };
  // The texts are written out here because ConditionReferenceText puts the form in backticks,
  // which a plain text must not have. In the last row the backtick is the key itself, so taking
  // out every backtick would lose it.
  const struct {
    std::uint64_t line, character;
    std::string text;
  } cases[] = {
      {0, 4,
       "ALTITUDE(from, to): true when the altitude lies in a range. from, to: the range, from the "
       "first "
       "number to the second"},
      {1, 4, "GEARUP(): true when the landing gear is up"},
      {2, 9,
       "VARMASK(variable, mask): true when a variable has the bits of a mask set. variable: the "
       "variable "
       "or MEM[n] tested; mask: the bits, an integer or a character in double quotes"},
      {2, 12, "CFPD: variable, address 0x07B6 (1974); also named EFIS_ACTIVE_CYCL"},
      {3, 8, "`: key, stored as its ScanCode 0x0029 (bytes 29 00)"},
  };
  for (const auto& client : clients) {
    Session session(client.capabilities);
    session.Open(
        "IF ALTITUDE(1, 2) ENDIF\r\nIF GEARUP() ENDIF\r\nIF VARMASK(CFPD, 3) ENDIF\r\nIF "
        "KEY(\"`\") ENDIF\r\n");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(client.name) + ": " + c.text);
      const json hover = session.Ask("textDocument/hover", At(c.line, c.character));
      // Compares the contents only; the ranges are checked for the markdown client above.
      EXPECT_EQ(hover.at("contents"), json({{"kind", "plaintext"}, {"value", c.text}}));
    }
  }
}

// Covers the places where a number loses something on its way into the bytes: wrapping to 16 bits,
// rounding, the drop of 100 from a frequency, and the four digits of a code.
TEST(LspRequests, HoverShowsWhatANumberIsStoredAsWhereItDiffersFromTheText) {
  Session session(kMarkdown);
  session.Open(
      "WAIT(70000.5)\r\nWAIT(-0.25)\r\nIF COM(121.996) ENDIF\r\nSETVAR(A, -1)\r\nIF KEY(\"5\") "
      "ENDIF\r\n"
      "IF ADF(70000) ENDIF\r\nIF XPNDR(7) ENDIF\r\nWAIT(0.75003)\r\n");
  // The frequency 121.996 is stored from 21 and a fraction that rounds to 100 hundredths. These
  // are not carried into 22: the tens digit becomes 10, written A, which gives 0x21A0 and not
  // 0x2200. The code 70000 wraps to 4464 before its digits are taken, and the code 7 is filled up
  // with zeros to "0007".
  const struct {
    std::uint64_t line, character;
    std::string text;
  } cases[] = {
      {0, 6,
       "`70000.5`: number, stored as FixedPoint: the words 0x7FFF 0x1170 (bytes FF 7F 70 11), "
       "which read "
       "back as 4464.5; the integer part keeps only its low 16 bits"},
      {1, 6,
       "`-0.25`: number, stored as FixedPoint: the words 0xC000 0x0000 (bytes 00 C0 00 00), which "
       "read "
       "back as -0.25"},
      {2, 8,
       "`121.996`: frequency, stored as the FrequencyWord 0x21A0 (bytes A0 21); a value above 100 "
       "is "
       "stored less 100; hundredths that round to 100 are not carried"},
      {3, 11,
       "`-1`: integer, stored as the 16-bit word 0xFFFF (bytes FF FF), which reads -1, or 65535 "
       "unsigned"},
      {4, 8, "`5`: key, stored as its ScanCode 0x0006 (bytes 06 00)"},
      {5, 8,
       "`70000`: code, stored as the DigitCode \"4464\" (bytes 34 34 36 34); 70000 does not fit in "
       "16 bits "
       "and wraps"},
      {6, 9, "`7`: code, stored as the DigitCode \"0007\" (bytes 30 30 30 37)"},
      // The words of -0.25 too, which dump writes as the shorter text.
      {7, 6,
       "`0.75003`: number, stored as FixedPoint: the words 0xC000 0x0000 (bytes 00 C0 00 00), "
       "which read "
       "back as -0.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the text is compared here, so a row needs no end for its token; the ranges are pinned
    // by the table for kScript.
    EXPECT_EQ(session.Ask("textDocument/hover", At(c.line, c.character)).at("contents").at("value"),
              c.text);
  }
}

TEST(LspRequests, DefinitionAndReferencesOfLabels) {
  Session session;
  session.Open(kScript);
  const json start = {{"uri", kUri}, {"range", RangeOf(1, 0, 1, 5)}};
  const json jumpToStart = {{"uri", kUri}, {"range", RangeOf(6, 15, 6, 20)}};
  EXPECT_EQ(session.Ask("textDocument/definition", At(6, 17)), start);
  EXPECT_EQ(session.Ask("textDocument/definition", At(6, 20)), start);  // just after the name
  // The jump says `sub` and the definition `SUB`: labels are matched without regard to letter
  // case.
  EXPECT_EQ(session.Ask("textDocument/definition", At(4, 16)),
            json({{"uri", kUri}, {"range", RangeOf(12, 0, 12, 3)}}));
  // The place is inside the word SETVAR, a statement and no label, so there is no definition and
  // the result is null.
  EXPECT_EQ(session.Ask("textDocument/definition", At(1, 10)), nullptr);

  // The request starts from the definition itself. The search must work from there as well as from
  // a jump.
  json at = At(1, 3);
  at["context"] = {{"includeDeclaration", true}};
  // Both places in the order of the text. Without the declaration, below, the same request gives
  // the jump alone.
  EXPECT_EQ(session.Ask("textDocument/references", at), json::array({start, jumpToStart}));
  at["context"]["includeDeclaration"] = false;
  EXPECT_EQ(session.Ask("textDocument/references", at), json::array({jumpToStart}));
}

// Goes through the two steps of an editor: prepareRename says which characters are renamed and
// what stands there now, then rename gives the edits for the whole document.
TEST(LspRequests, RenameEveryDefinitionAndReferenceOfALabel) {
  Session session(json{{"textDocument", {{"rename", {{"prepareSupport", true}}}}}});
  session.Open(kScript);
  // The placeholder is the name as it is written at that place, `sub` here and `SUB` at the
  // definition below, not one spelling for both.
  EXPECT_EQ(session.Ask("textDocument/prepareRename", At(4, 17)),
            json({{"range", RangeOf(4, 16, 4, 19)}, {"placeholder", "sub"}}));
  EXPECT_EQ(session.Ask("textDocument/prepareRename", At(12, 3)),  // on the colon
            json({{"range", RangeOf(12, 0, 12, 3)}, {"placeholder", "SUB"}}));
  // The place is inside PRINT. Null tells the editor that nothing can be renamed there, before a
  // name is asked for.
  EXPECT_EQ(session.Ask("textDocument/prepareRename", At(3, 12)), nullptr);

  json rename = At(4, 17);
  rename["newName"] = "Check_Ride";
  // The definition and the jump both get the new name exactly as typed, even though they were
  // spelled differently before. Each edit covers the three characters of the name, so the colon
  // stays.
  EXPECT_EQ(session.Ask("textDocument/rename", rename),
            json({{"changes",
                   {{kUri,
                     {{{"range", RangeOf(4, 16, 4, 19)}, {"newText", "Check_Ride"}},
                      {{"range", RangeOf(12, 0, 12, 3)}, {"newText", "Check_Ride"}}}}}}}));
  rename["newName"] = "Sub";  // the same label in another letter case
  // A new name that another label has is refused, as the next test shows. Here the label that
  // matches is the one being renamed, so the change goes through and both places are edited.
  EXPECT_EQ(session.Ask("textDocument/rename", rename).at("changes").at(kUri).size(), 2u);
}

// A rename must leave a script that compiles to the same thing, so each case is a name or a place
// for which that could fail. The answer is an error with a message for the user, not an empty list
// of edits.
TEST(LspRequests, RenameIsRefusedWhereItWouldChangeWhatCompiles) {
  // The first line is 19 characters and 232 of x, 251 in all. START stands in it twice, so
  // STARTING adds 3 characters two times and gives 257, past the limit of 255, although either
  // replacement alone would fit.
  const std::string longLine =
      "START: GOTO START ;" + std::string(232, 'x') + "\r\nOTHER: GOTO OTHER\r\n";
  // A line already too long is refused whatever the new name is: 259 characters would shrink to
  // 253 with GO, so text that was ignored until then would be read. In the last case the compiler
  // stops at `oops`, and the jumps after that line are not known to it.
  const struct {
    const char* name;
    std::string script;
    std::uint64_t line, character;
    std::string newName;
    std::string refusal;
  } cases[] = {
      {"a blank in the name", kScript, 1, 1, "TWO WORDS",
       "A label name is made of visible ASCII characters, without blanks"},
      {"a delimiter in the name", kScript, 1, 1, "A(1)", "A label name cannot hold '('"},
      {"no name", kScript, 1, 1, "", "A label needs a name"},
      {"outside ASCII", kScript, 1, 1, "D\xC3\xA9PART",
       "A label name is made of visible ASCII characters, without blanks"},
      {"too long", kScript, 1, 1, std::string(255, 'N'),
       "A label name holds at most 254 characters"},
      {"another label's name in another case", kScript, 1, 1, "sub",
       "The script already has a label SUB"},
      {"no label there", kScript, 1, 9, "X", "Only a label can be renamed"},
      {"a line that would pass 255", longLine, 0, 1, "STARTING",
       "The rename would make a line longer than 255 characters"},
      {"a line already past 255", "START: GOTO START ;" + std::string(240, 'x') + "\r\n", 0, 1,
       "GO", "A line that the rename touches is longer than 255 characters"},
      {"a script the compiler stops in", "START: GOTO START\r\nPRINT oops\r\n", 0, 1, "GO",
       "The compiler stops on line 2 before the end of the script, so a rename could miss later "
       "uses of START: "
       "mend that line first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    session.Open(c.script);
    json rename = At(c.line, c.character);
    rename["newName"] = c.newName;
    // Ask returns the error object here. The code is the same for each refusal, so the message is
    // what tells the cases apart.
    EXPECT_EQ(session.Ask("textDocument/rename", rename),
              json({{"code", -32803}, {"message", c.refusal}}));
  }
  // Shorter names always fit, and a label left undefined at the end still renames.
  Session session;
  // The jump to NOWHERE is an error too, but one found only at the end of the script: by then all
  // uses of START have been seen, and the rename can be complete.
  session.Open(longLine + "GOTO NOWHERE\r\n");
  json rename = At(0, 1);
  rename["newName"] = "S";
  // The two places of START in the first line; OTHER and the faulty jump are left alone.
  EXPECT_EQ(session.Ask("textDocument/rename", rename).at("changes").at(kUri).size(), 2u);
}

// One script for two requests. TOP stands before the IF on the same line and so is its neighbour
// in the outline; INNER and the second IF lie between the outer IF and its ENDIF and become its
// children.
TEST(LspRequests, SymbolsNestLabelsInTheirIfBlocksAndFoldingFollowsTheBlocks) {
  Session session;
  session.Open(
      "TOP: IF GEARUP()\r\n  INNER: IF  ALTITUDE(\r\n1, 2)\r\n  ENDIF\r\nELSE\r\n  "
      "RESET\r\nENDIF\r\nEND:\r\n");
  const json symbols = session.Ask("textDocument/documentSymbol", kDocument);
  // An IF block is named by its condition as written, with each run of blanks or line ends made
  // one blank: `IF  ALTITUDE(` and `1, 2)` on the next line give "IF ALTITUDE( 1, 2)". The range
  // runs to the end of ENDIF, while the selection covers the condition alone and may itself span
  // two lines.
  const json expected = json::parse(R"js([
      {"name": "TOP", "detail": "label", "kind": 12,
       "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 4}},
       "selectionRange": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 3}}},
      {"name": "IF GEARUP()", "detail": "IF block", "kind": 3,
       "range": {"start": {"line": 0, "character": 5}, "end": {"line": 6, "character": 5}},
       "selectionRange": {"start": {"line": 0, "character": 5}, "end": {"line": 0, "character": 16}},
       "children": [
         {"name": "INNER", "detail": "label", "kind": 12,
          "range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 8}},
          "selectionRange": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 7}}},
         {"name": "IF ALTITUDE( 1, 2)", "detail": "IF block", "kind": 3,
          "range": {"start": {"line": 1, "character": 9}, "end": {"line": 3, "character": 7}},
          "selectionRange": {"start": {"line": 1, "character": 9}, "end": {"line": 2, "character": 5}}}]},
      {"name": "END", "detail": "label", "kind": 12,
       "range": {"start": {"line": 7, "character": 0}, "end": {"line": 7, "character": 4}},
       "selectionRange": {"start": {"line": 7, "character": 0}, "end": {"line": 7, "character": 3}}}])js");
  EXPECT_EQ(symbols, expected);
  const json folds = session.Ask("textDocument/foldingRange", kDocument);
  EXPECT_EQ(folds,
            json::parse(R"js([{"startLine": 0, "endLine": 5}, {"startLine": 1, "endLine": 2}])js"));
}

// What is offered depends on the place alone: labels after GOTO, conditions after IF, variables
// inside SETVAR, statements and variables at the start of a line, and nothing in a remark or a
// text.
TEST(LspRequests, CompletionOffersWhatMayStandThere) {
  const json snippets = {
      {"textDocument", {{"completion", {{"completionItem", {{"snippetSupport", true}}}}}}}};
  // The GOTO being typed takes the next line's first word for its label, so
  // the compiler stops there; LATER is still offered.
  Session jump(snippets);
  jump.Open("START: GOTO \r\nPRINT \"x\"\r\nLATER: RESET\r\n");
  // Character 12 is the end of the first line, after the blank that follows GOTO. The lines named
  // in the details count from 1.
  const json labels = jump.Ask("textDocument/completion", At(0, 12));
  const json both = json::parse(R"js([
      {"label": "START", "kind": 18, "detail": "label, line 1"},
      {"label": "LATER", "kind": 18, "detail": "label, line 3"}])js");
  EXPECT_EQ(labels, both);

  Session session(snippets);
  session.Open("IF AL\r\n  SETVAR(\r\n; GOTO\r\nPRINT \"GOTO \"\r\n");
  // The cursor stands after `AL`, yet all 27 conditions are expected and not only those that begin
  // with these letters: narrowing the list is left to the client.
  const json conditions = session.Ask("textDocument/completion", At(0, 5));
  ASSERT_EQ(conditions.size(), 27u);
  // The texts of hover, the form as the detail and what it tests as the documentation.
  const json altitude =
      json::parse(R"js({"label": "ALTITUDE", "kind": 3, "detail": "ALTITUDE(from, to)",
      "documentation": "true when the altitude lies in a range. from, to: the range, from the first number to the second",
      "insertText": "ALTITUDE(${1:from}, ${2:to})", "insertTextFormat": 2})js");
  // Compared by its place in the list too, so a change in the order of the conditions shows here
  // and in the checks by index below.
  EXPECT_EQ(conditions[2], altitude);
  // A condition without arguments gets its empty parentheses and no place to fill in; VARTEST
  // below gets one numbered place for each of its three arguments.
  EXPECT_EQ(conditions[14].at("insertText"), "GEARUP()");
  EXPECT_EQ(conditions[14].at("documentation"), "true when the landing gear is up");
  EXPECT_EQ(conditions[18].at("insertText"), "VARTEST(${1:variable}, ${2:from}, ${3:to})");

  // Character 9 is just after the opening parenthesis of SETVAR, where a variable must stand, so
  // no statement or condition is among the 199.
  const json operands = session.Ask("textDocument/completion", At(1, 9));
  ASSERT_EQ(operands.size(), 199u);
  const json a = json::parse(R"js({"label": "A", "kind": 6, "detail": "address 0x0410"})js");
  EXPECT_EQ(operands[2], a);

  const json statements = session.Ask("textDocument/completion", At(0, 0));
  // The start of a line may begin a statement or an assignment to a variable, so the list is the
  // 22 statements followed by the same 199 variables.
  ASSERT_EQ(statements.size(), 22u + 199u);
  // Form and meaning are taken from the reference, so rewording the row does not fail the test.
  // The pointer is followed without a check, so the table must have a row for PRINT.
  const tables::StatementReference& printRow = *tables::FindStatementReference("PRINT");
  const json print = {{"label", "PRINT"},
                      {"kind", 14},
                      {"detail", printRow.form},
                      {"documentation", printRow.meaning}};
  EXPECT_EQ(statements[4], print);
  // Entries 21 and 22 are the two sides of the border: the last statement and the first variable.
  EXPECT_EQ(statements[21].at("label"), "ENDIF");
  EXPECT_EQ(statements[22].at("label"), "REMAINDER");

  // In both lines the cursor follows the word GOTO, but within a remark and within quotes it is no
  // statement. The answer is an empty array, not null.
  Session words(snippets);
  words.Open("; GOTO\r\nPRINT \"GOTO \"\r\n");
  EXPECT_EQ(words.Ask("textDocument/completion", At(0, 6)), json::array());   // in a remark
  EXPECT_EQ(words.Ask("textDocument/completion", At(1, 12)), json::array());  // in a text
}

// A client without snippet support would insert `${1:key}` as plain characters, so it must get no
// insertText. It then inserts the label, here KEY, and still sees the arguments in the detail.
TEST(LspRequests, ConditionsWithoutSnippetsInsertTheirNames) {
  Session session;
  session.Open("IF \r\n");
  const json conditions = session.Ask("textDocument/completion", At(0, 3));
  ASSERT_FALSE(conditions.empty());
  EXPECT_EQ(conditions[0].at("label"), "KEY");
  EXPECT_EQ(conditions[0].at("detail"), "KEY(key)");
  EXPECT_FALSE(conditions[0].contains("insertText"));
}

// The answer is either one edit over the whole document or an empty array. A script that does not
// compile is not laid out, and this counts as no edits, not as an error.
TEST(LspRequests, FormattingReplacesTheDocumentWithItsLayoutOrAnswersWithNoEdits) {
  const struct {
    const char* name;
    // Matters only for the end of the range. `print "é"` is 9 UTF-16 units but 10 bytes, and the
    // layout gives the line the CR LF it lacked.
    bool utf8;
    std::string script;
    // For a text that ends in a line end the range closes at character 0 of the line after it: six
    // lines give (6, 0). With a Ctrl-Z the range still covers the whole text, while the new text
    // repeats what follows the mark unchanged, so `menu` stays in small letters and its CR LF
    // stays beside the LF of the line above.
    json edits;
  } cases[] = {
      {"a script laid out", false,
       "reset\r\nif gearup()\r\nprint \"x\" ; done\r\n\r\n\r\n    endif\r\n",
       json::array({{{"range", RangeOf(0, 0, 6, 0)},
                     {"newText",
                      "        RESET\r\n        IF GEARUP()\r\n          PRINT \"x\"               "
                      "    ; done\r\n\r\n        ENDIF\r\n"}}})},
      // The edit ends where the text does, in the negotiated encoding.
      {"a last line without its line end, counted in UTF-16 units", false, "print \"\xC3\xA9\"",
       json::array(
           {{{"range", RangeOf(0, 0, 0, 9)}, {"newText", "        PRINT \"\xC3\xA9\"\r\n"}}})},
      {"the same, counted in bytes", true, "print \"\xC3\xA9\"",
       json::array(
           {{{"range", RangeOf(0, 0, 0, 10)}, {"newText", "        PRINT \"\xC3\xA9\"\r\n"}}})},
      {"a script laid out already", false,
       "        RESET\r\n        IF GEARUP()\r\n          PRINT \"x\"\r\n        ENDIF\r\n",
       json::array()},
      {"a script that does not compile", false, "SETVAR(A, FOO)\r\n", json::array()},
      {"a script that fails only at its end", false, "goto x\r\n", json::array()},
      // A document shown with LF line ends keeps them, as its editor would
      // show each CR: laid out from the same lines read as CR LF.
      {"LF line ends stay LF", false, "reset\nif gearup()\nprint \"x\" ; done\n\n\n    endif\n",
       json::array({{{"range", RangeOf(0, 0, 6, 0)},
                     {"newText",
                      "        RESET\n        IF GEARUP()\n          PRINT \"x\"                   "
                      "; done\n\n        ENDIF\n"}}})},
      {"LF line ends laid out already", false,
       "        RESET\n        IF GEARUP()\n          PRINT \"x\"\n        ENDIF\n", json::array()},
      {"LF line ends, then a Ctrl-Z and what follows it as it is", false, "reset\n\x1A\r\nmenu\n",
       json::array(
           {{{"range", RangeOf(0, 0, 3, 0)}, {"newText", "        RESET\n\x1A\r\nmenu\n"}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(c.utf8 ? json{{"general", {{"positionEncodings", {"utf-8"}}}}}
                           : json::object());
    session.Open(c.script);
    const json params = {{"textDocument", {{"uri", kUri}}},
                         {"options", {{"tabSize", 4}, {"insertSpaces", true}}}};
    EXPECT_EQ(session.Ask("textDocument/formatting", params), c.edits);
    // The log stays empty in each case, also where the script does not compile: a script half
    // written is an ordinary thing to format and is not worth a message.
    EXPECT_EQ(session.log.str(), "");
  }
}

}  // namespace
}  // namespace veldor::tool::lsp::testing

namespace veldor::tool::lsp {
namespace {

// What a formatting handler answers with: one edit over the whole text, or
// none when the layout is already the formatter's.
TEST(LspFeatures, AFormattedTextReplacesTheWholeDocumentOnlyWhenItDiffers) {
  const Analysis analysis = Analyse("reset\r\ngoto x\r\nx:\r\n");
  // The layout is passed in as a text, so it need not be what the formatter would give: this one
  // has no indentation. What is tested is the comparison with the document and the span of the
  // edit.
  const std::optional<Edit> edit = WholeDocumentEdit(analysis, "RESET\r\nGOTO X\r\nX:\r\n");
  ASSERT_TRUE(edit.has_value());
  // The span counts bytes from the start of the text, not lines and characters: here 0 and 19, for
  // lines of 7, 8 and 4 bytes with their CR LF.
  EXPECT_EQ(edit->span, (SourceSpan{0, analysis.text.size()}));
  EXPECT_EQ(edit->text, "RESET\r\nGOTO X\r\nX:\r\n");
  // The document's own text passed as its layout gives no edit, so formatting a script twice does
  // not touch it the second time.
  EXPECT_FALSE(WholeDocumentEdit(analysis, analysis.text).has_value());
}

}  // namespace
}  // namespace veldor::tool::lsp
