// The editor server in WebAssembly answers a session as the native
// `veldor-tool lsp` does: the same messages, in the same order, and the same
// exit status.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { framed, loadModule, nativeTool, run, scratch, sourceDir } from "./builds.mjs";

const lesson = readFileSync(join(sourceDir, "examples/lesson.txt"), "latin1");
const broken = "        PRINT \"start\"\r\n        GOTO NOWHERE\r\n        WAIT(\r\n";

// Where `word` first stands on a line that holds `context`.
function positionOf(text, context, word) {
  const lines = text.split(/\r?\n/);
  const line = lines.findIndex((candidate) => candidate.includes(context));
  return { line, character: lines[line].indexOf(word, lines[line].indexOf(context)) + 1 };
}

const lessonUri = "file:///scripts/lesson.txt";
const brokenUri = "file:///scripts/broken.txt";
const request = (id, method, params) => ({ jsonrpc: "2.0", id, method, params });
const notification = (method, params) => ({ jsonrpc: "2.0", method, params });
const at = (uri, position) => ({ textDocument: { uri }, position });

const session = [
  request(1, "initialize", { processId: null, rootUri: null, capabilities: {} }),
  notification("initialized", {}),
  notification("textDocument/didOpen",
               { textDocument: { uri: lessonUri, languageId: "veldor", version: 1, text: lesson } }),
  notification("textDocument/didOpen",
               { textDocument: { uri: brokenUri, languageId: "veldor", version: 1, text: broken } }),
  request(2, "textDocument/hover", at(lessonUri, positionOf(lesson, "SETVAR(FLAPS", "SETVAR"))),
  request(3, "textDocument/hover", at(lessonUri, positionOf(lesson, "IF ALTITUDE", "ALTITUDE"))),
  request(4, "textDocument/definition", at(lessonUri, positionOf(lesson, "GOTO SETUP", "SETUP"))),
  request(5, "textDocument/definition", at(lessonUri, positionOf(lesson, "GOSUB DEBRIEF", "DEBRIEF"))),
  request(6, "textDocument/formatting", { textDocument: { uri: lessonUri }, options: { tabSize: 8, insertSpaces: true } }),
  request(7, "textDocument/formatting", { textDocument: { uri: brokenUri }, options: { tabSize: 8, insertSpaces: true } }),
  notification("textDocument/didChange", {
    textDocument: { uri: brokenUri, version: 2 },
    contentChanges: [{ text: "        PRINT \"fixed\"\r\n        EOF\r\n" }],
  }),
  request(8, "textDocument/hover", at(lessonUri, { line: 100000, character: 0 })),
  request(9, "shutdown", null),
  notification("exit", null),
];

// The bodies of the messages framed in a stream.
function bodiesOf(stream) {
  const bodies = [];
  let rest = stream;
  for (;;) {
    const end = rest.indexOf("\r\n\r\n");
    if (end < 0) return bodies;
    const length = Number(/Content-Length: (\d+)/i.exec(rest.subarray(0, end).toString())[1]);
    bodies.push(rest.subarray(end + 4, end + 4 + length).toString());
    rest = rest.subarray(end + 4 + length);
  }
}

test("the module's server answers a session as the native server does", async () => {
  const native = run(nativeTool[0], ["lsp"], scratch(), framed(session));
  const expected = bodiesOf(native.stdout);

  const veldor = await loadModule();
  const answers = session.map((message) => veldor.lsp(JSON.stringify(message)));
  assert.deepEqual(answers.flatMap(({ messages }) => messages), expected);
  assert.deepEqual(answers.map(({ status }) => status), [...Array(session.length - 1).fill(0), native.status]);

  // What the session holds, so that it cannot pass on a server that says nothing.
  const methods = expected.map((body) => JSON.parse(body)).map((message) => message.method ?? `#${message.id}`);
  assert.deepEqual(methods, ["#1", "textDocument/publishDiagnostics", "textDocument/publishDiagnostics",
                             "#2", "#3", "#4", "#5", "#6", "#7", "textDocument/publishDiagnostics", "#8", "#9"]);
  const byId = Object.fromEntries(expected.map((body) => JSON.parse(body)).filter((m) => m.id).map((m) => [m.id, m]));
  assert.ok(byId[2].result?.contents, "hover on SETVAR says something");
  assert.ok(byId[4].result, "the label has a definition");
});

test("the module's server answers a message that is no JSON as the native server does", async () => {
  const body = "{\"jsonrpc\": \"2.0\", \"id\": 1,";
  const native = run(nativeTool[0], ["lsp"], scratch(), Buffer.from(`Content-Length: ${body.length}\r\n\r\n${body}`));
  const veldor = await loadModule();
  assert.deepEqual(veldor.lsp(body).messages, bodiesOf(native.stdout));
});

test("the module's server ends with the native server's exit status, and the next message starts a new one", async () => {
  const veldor = await loadModule();
  const initialize = request(1, "initialize", { processId: null, capabilities: {} });
  const endings = [
    [notification("exit", null)],
    [initialize, notification("exit", null)],
    [initialize, request(2, "shutdown", null), notification("exit", null)],
  ];
  for (const ending of endings) {
    const native = run(nativeTool[0], ["lsp"], scratch(), framed(ending));
    const statuses = ending.map((message) => veldor.lsp(JSON.stringify(message)).status);
    assert.deepEqual(statuses, [...Array(ending.length - 1).fill(0), native.status],
                     ending.map(({ method }) => method).join(", "));
    // A new server: initialize is answered, not refused as a second one.
    const restarted = JSON.parse(veldor.lsp(JSON.stringify(initialize)).messages[0]);
    assert.ok(restarted.result?.capabilities, JSON.stringify(restarted));
    veldor.lsp(JSON.stringify(notification("exit", null)));
  }
});
