// The language client's connection to the server in the worker. The client
// sends the editor's text with its lines joined by LF and counts positions in
// the editor's lines; the server reads the script's bytes, where a lone CR
// or LF (a stand-in character in the editor) ends a line of its own. So the
// document's text is restored to the script's in every didOpen and didChange,
// and every position is moved between the editor's lines and the server's.
import { LONE_CR, LONE_LF, scriptOfEditorText, editorTextOfScript } from "./bytes.js";

// Where the stand-ins of lone line ends sit in the editor's text: the
// server's lines are the editor's, split once more at each.
export class LineMap {
  constructor(text) {
    this.breaks = new Map(); // editor line -> columns of its stand-ins
    this.before = []; // editor line -> stand-ins in the lines above it
    let line = 0, count = 0, column = 0;
    this.before.push(0);
    for (let i = 0; i < text.length; ++i) {
      const ch = text[i];
      if (ch === "\n") {
        this.before.push(count);
        ++line;
        column = 0;
        continue;
      }
      if (ch === LONE_CR || ch === LONE_LF) {
        if (!this.breaks.has(line)) this.breaks.set(line, []);
        this.breaks.get(line).push(column);
        ++count;
      }
      ++column;
    }
  }

  toServer({ line, character }) {
    const breaks = this.breaks.get(line) || [];
    let k = 0;
    while (k < breaks.length && breaks[k] < character) ++k;
    return { line: line + (this.before[line] ?? this.before.at(-1)) + k,
      character: k ? character - breaks[k - 1] - 1 : character };
  }

  toEditor({ line, character }) {
    // The last editor line whose first server line is at or above `line`.
    let low = 0, high = this.before.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (middle + this.before[middle] <= line) low = middle;
      else high = middle - 1;
    }
    const breaks = this.breaks.get(low) || [];
    const k = Math.min(line - low - this.before[low], breaks.length);
    return { line: low, character: (k ? breaks[k - 1] + 1 : 0) + character };
  }
}

// Offset of an editor position in the client's text (lines joined by LF).
function offsetOf(text, { line, character }) {
  let at = 0;
  for (let n = 0; n < line; ++n) {
    at = text.indexOf("\n", at) + 1;
    if (at === 0) return text.length;
  }
  return Math.min(at + character, text.length);
}

// Every Position inside a message, moved by `move`, and every replacement
// text from the server turned into the editor's.
function mapMessage(value, move, fromServer) {
  if (Array.isArray(value)) return value.map((item) => mapMessage(item, move, fromServer));
  if (value === null || typeof value !== "object") return value;
  if (typeof value.line === "number" && typeof value.character === "number" && Object.keys(value).length === 2)
    return move(value);
  const out = {};
  for (const [key, item] of Object.entries(value))
    out[key] = fromServer && key === "newText" && typeof item === "string"
      ? editorTextOfScript(item) : mapMessage(item, move, fromServer);
  return out;
}

// A Transport for @codemirror/lsp-client; `call(name, ...args)` runs a
// function of the module in the worker and resolves to its result.
export class WorkerTransport {
  constructor(call) {
    this.call = call;
    this.handlers = [];
    this.text = ""; // the client's view of the document
    this.lines = new LineMap("");
    this.queue = Promise.resolve(); // messages reach the server in order
  }

  subscribe(handler) { this.handlers.push(handler); }
  unsubscribe(handler) { this.handlers = this.handlers.filter((h) => h !== handler); }

  // Each message is converted in its turn, so that the answers to it are
  // mapped over the text that the server had then.
  send(messageText) {
    this.queue = this.queue.then(async () => {
      const body = JSON.stringify(this.toServer(JSON.parse(messageText)));
      const lines = this.lines;
      const answer = await this.call("lsp", body);
      for (const reply of answer.messages) {
        const mapped = JSON.stringify(mapMessage(JSON.parse(reply), (p) => lines.toEditor(p), true));
        for (const handler of this.handlers) handler(mapped);
      }
    }).catch((error) => console.error("language server:", error)); // the next message still goes
  }

  toServer(message) {
    const params = message.params;
    if (message.method === "textDocument/didOpen") {
      this.setText(params.textDocument.text);
      return { ...message, params: { textDocument: { ...params.textDocument, text: scriptOfEditorText(this.text) } } };
    }
    if (message.method === "textDocument/didChange") {
      for (const change of params.contentChanges) {
        if (!change.range) {
          this.setText(change.text);
          continue;
        }
        const from = offsetOf(this.text, change.range.start);
        const to = offsetOf(this.text, change.range.end);
        this.setText(this.text.slice(0, from) + change.text + this.text.slice(to));
      }
      return { ...message, params: { ...params, contentChanges: [{ text: scriptOfEditorText(this.text) }] } };
    }
    return mapMessage(message, (p) => this.lines.toServer(p), false);
  }

  setText(text) {
    this.text = text;
    this.lines = new LineMap(text);
  }
}
