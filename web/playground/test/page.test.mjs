// The page's own code under Node: the bytes it keeps, the positions its
// transport moves (against the real editor server when VELDOR_WEB_DIR names
// the built module), its highlighting on the editors' shared fixture, its
// share links and its graph's neighbourhoods.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { EditorState } from "@codemirror/state";
import { StringStream } from "@codemirror/language";
import { LINE_BREAK, textOfBytes, bytesOfText, typedText } from "../src/bytes.js";
import { LineMap, WorkerTransport } from "../src/lsp-transport.js";
import { veldorLanguage } from "../src/language.js";
import { fragmentOfScript, scriptOfFragment, SHARE_LIMIT } from "../src/share.js";
import { neighbourhood } from "../src/graph.js";

const here = dirname(fileURLToPath(import.meta.url));
const latin1 = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0));
const stateOf = (bytes) =>
  EditorState.create({ doc: textOfBytes(bytes), extensions: EditorState.lineSeparator.of(LINE_BREAK) });
const bytesOf = (state) => bytesOfText(state.doc.toString());

test("a script's bytes come back out of the editor as they went in", async (t) => {
  const cases = [
    { name: "lone LF", bytes: "PRINT \"a\nb\"\r\nEOF\r\n", lines: 3 },
    { name: "lone CR", bytes: "PRINT \"a\"\rPRINT \"b\"\r\n", lines: 2 },
    { name: "CR before CR LF", bytes: "A\r\r\nB", lines: 2 },
    { name: "LF after CR LF", bytes: "A\r\n\nB", lines: 2 },
    { name: "Ctrl-Z", bytes: "EOF\r\n\x1a", lines: 2 },
    { name: "bytes 0x80-0xFF", bytes: String.fromCharCode(...Array.from({ length: 128 }, (_, i) => 0x80 + i)), lines: 1 },
    { name: "no final line end", bytes: "NOMENU\r\nEOF", lines: 2 },
    { name: "empty", bytes: "", lines: 1 },
  ];
  for (const { name, bytes, lines } of cases) {
    await t.test(name, () => {
      const state = stateOf(latin1(bytes));
      assert.equal(state.doc.lines, lines, "the editor's lines end at CR LF alone");
      assert.deepEqual(bytesOf(state), latin1(bytes));
    });
  }
});

test("an edit changes only the bytes it touches", () => {
  const bytes = latin1("A\rB\r\n\xe9\nC\r\n\x1aEND");
  const state = stateOf(bytes);
  const line = state.doc.line(2);
  const edited = state.update({ changes: { from: line.from, to: line.to, insert: "GOTO X" } }).state;
  assert.deepEqual(bytesOf(edited), latin1("A\rB\r\nGOTO X\r\n\x1aEND"));
  const untouched = state.update({ changes: { from: line.to, insert: " " } }).state;
  assert.deepEqual(bytesOf(untouched), latin1("A\rB\r\n\xe9\nC \r\n\x1aEND"));
});

test("typed and pasted text is kept to bytes", () => {
  const cases = [
    ["PRINT \"\xe9\"", "PRINT \"\xe9\""],
    ["a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"],
    ["\u20ac \u{1F600}", "? ?"],
    ["\u240d\u240a", "\u240d\u240a"],
  ];
  for (const [typed, kept] of cases) assert.equal(typedText(typed), kept, JSON.stringify(typed));
});

test("positions move between the editor's lines and the server's", () => {
  // Editor lines (LF-joined, as the client sends them) with stand-ins for
  // a lone CR and a lone LF; the server splits its lines at both.
  const map = new LineMap("AB\u240dCD\nE\u240aF\u240dG\nH");
  const cases = [
    [{ line: 0, character: 1 }, { line: 0, character: 1 }],
    [{ line: 0, character: 4 }, { line: 1, character: 1 }],
    [{ line: 1, character: 0 }, { line: 2, character: 0 }],
    [{ line: 1, character: 2 }, { line: 3, character: 0 }],
    [{ line: 1, character: 4 }, { line: 4, character: 0 }],
    [{ line: 2, character: 1 }, { line: 5, character: 1 }],
  ];
  for (const [editor, server] of cases) {
    assert.deepEqual(map.toServer(editor), server, JSON.stringify(editor));
    assert.deepEqual(map.toEditor(server), editor, JSON.stringify(server));
  }
});

// The module of the web build, when it has been built.
async function loadModule() {
  const dir = process.env.VELDOR_WEB_DIR;
  if (!dir) return null;
  const { loadVeldor } = await import(pathToFileURL(join(dir, "veldor-api.mjs")).href);
  return loadVeldor();
}

test("the server's diagnostics land where the editor shows the fault", async (t) => {
  const veldor = await loadModule();
  if (!veldor) return t.skip("VELDOR_WEB_DIR names no built module");
  const cases = [
    { name: "after a lone LF", bytes: "        PRINT \"a\nb\"\r\n        GOTO NOWHERE\r\n" },
    { name: "after a lone CR", bytes: "        PRINT \"a\"\r        GOTO NOWHERE\r\n" },
    { name: "on a line with bytes 0x80-0xFF", bytes: "        PRINT \"\xe9\xff\x80\" GOTO NOWHERE\r\n" },
  ];
  let version = 0;
  for (const { name, bytes } of cases) {
    await t.test(name, async () => {
      const transport = new WorkerTransport(async (call, ...args) => veldor[call](...args));
      const received = [];
      transport.subscribe((text) => received.push(JSON.parse(text)));
      const text = stateOf(latin1(bytes)).doc.toString();
      const uri = `file:///case${++version}.txt`;
      transport.send(JSON.stringify({ jsonrpc: "2.0", id: 1, method: "initialize", params: { capabilities: {} } }));
      transport.send(JSON.stringify({ jsonrpc: "2.0", method: "textDocument/didOpen",
        params: { textDocument: { uri, languageId: "veldor", version: 1, text } } }));
      await transport.queue;
      const published = received.find((m) => m.method === "textDocument/publishDiagnostics");
      const [diagnostic] = published.params.diagnostics;
      const lines = text.split("\n");
      const { start, end } = diagnostic.range;
      assert.equal(lines[start.line].slice(start.character, end.character), "NOWHERE", diagnostic.message);
    });
  }
});

test("the highlighting marks what the shared fixture expects", () => {
  const tagOfScope = [
    ["comment.line", "comment"], ["string.quoted", "string"], ["invalid.illegal", "invalid"],
    ["entity.name.label.reference", "labelName"], ["entity.name.label", "labelName.definition"],
    ["keyword.operator.assignment", "definitionOperator"], ["keyword.operator", "operator"],
    ["keyword.control", "controlKeyword"], ["keyword.other.statement", "keyword"],
    ["support.function.condition", "variableName.function"], ["variable.other.memory", "variableName.special"],
    ["variable.language", "variableName.standard"], ["constant.numeric", "number"],
  ];
  const tagOf = (scope) => tagOfScope.find(([prefix]) => scope.startsWith(prefix))[1];
  const fixture = readFileSync(join(here, "../../../editors/tests/highlighting.veldor"), "latin1").split("\n");
  const parser = veldorLanguage.streamParser;
  const state = parser.startState(2);
  let columns = [];
  let checked = 0;
  for (const [number, line] of fixture.entries()) {
    const mark = line.match(/^;(\s*)(\^+|<-+)\s+(-\s+)?(\S+)/);
    if (mark && number > 0) {
      const [, space, marks, negated, scope] = mark;
      const first = marks[0] === "<" ? 0 : 1 + space.length;
      const count = marks[0] === "<" ? marks.length - 1 : marks.length;
      for (let column = first; column < first + count; ++column) {
        const where = `line ${number + 1} column ${column}: ${scope}`;
        if (negated) assert.notEqual(columns[column], tagOf(scope), where);
        else assert.equal(columns[column], tagOf(scope), where);
        ++checked;
      }
      continue;
    }
    columns = [];
    if (line.trim() === "") continue;
    const stream = new StringStream(line, 2, 2);
    while (!stream.eol()) {
      const tag = parser.token(stream, state);
      for (let column = stream.start; column < stream.pos; ++column) columns[column] = tag;
      stream.start = stream.pos;
    }
  }
  assert.ok(checked > 100, "the fixture's marks were read");
});

test("a share link carries the script's bytes, up to its limit", async () => {
  const script = latin1("        PRINT \"\xe9\"\r\n\r\x1a");
  const { fragment } = await fragmentOfScript(script);
  assert.match(fragment, /^[\w=-]+$/);
  assert.deepEqual(await scriptOfFragment(fragment), script);
  assert.equal(await scriptOfFragment("other"), null);
  let seed = 1;
  const noise = Uint8Array.from({ length: SHARE_LIMIT * 2 }, () => {
    seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5;
    return seed & 0xff;
  });
  assert.match((await fragmentOfScript(noise)).error, /share link carries/);
  const bomb = await fragmentOfScript(new Uint8Array(16 * 1024 * 1024));
  await assert.rejects(scriptOfFragment(bomb.fragment), /more than/);
});

test("the neighbourhood of a label takes in the runs two steps from it", () => {
  const dot = [
    'digraph "s" {',
    '  n0 [label="line 1\\lGOTO A\\l"];',
    '  n4 [label="A:\\lGOTO B\\l"];',
    '  n8 [label="B:\\lGOTO C\\l"];',
    '  n12 [label="C:\\lGOTO D\\l"];',
    '  n16 [label="D:\\lEOF\\l"];',
    "  n0 -> n4;",
    "  n4 -> n8;",
    "  n8 -> n12;",
    "  n12 -> n16;",
    "}",
  ].join("\n");
  const { label, dot: part } = neighbourhood(dot, "        GOTO A\r\nA:      GOTO B\r\n");
  assert.equal(label, "A");
  assert.deepEqual(part.match(/^  n\d+ \[/gm), ["  n0 [", "  n4 [", "  n8 [", "  n12 ["]);
  assert.deepEqual(part.match(/^  n\d+ -> n\d+/gm), ["  n0 -> n4", "  n4 -> n8", "  n8 -> n12"]);
  assert.equal(neighbourhood(dot, "        GOTO A\r\n"), null);
});
