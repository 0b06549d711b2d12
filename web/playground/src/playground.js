// The playground page: an editor on the script's bytes, the language server
// beside it, and buttons that run the compiler and its tools, all in the
// WebAssembly module in a worker.
import { EditorState, ChangeSet } from "@codemirror/state";
import { EditorView, ViewPlugin, keymap, lineNumbers, highlightActiveLine, highlightSpecialChars, drawSelection } from "@codemirror/view";
import { defaultKeymap, history as undoHistory, historyKeymap, indentWithTab } from "@codemirror/commands";
import { searchKeymap } from "@codemirror/search";
import { syntaxHighlighting, HighlightStyle } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import { LSPClient, languageServerExtensions } from "@codemirror/lsp-client";
import { veldorLanguage } from "./language.js";
import { LINE_BREAK, LONE_LF, latin1Text, textOfBytes, bytesOfText, typedText } from "./bytes.js";
import { WorkerTransport } from "./lsp-transport.js";
import { examples } from "./examples.js";
import { scriptOfFragment, fragmentOfScript } from "./share.js";
import { sanitizeHTML } from "./sanitize.js";
import { graphSize, neighbourhood, GRAPH_LIMIT, RADIUS } from "./graph.js";

const $ = (id) => document.getElementById(id);
const latin1 = latin1Text; // what the tools print about a script: its bytes
const utf8 = (bytes) => new TextDecoder().decode(bytes); // DOT is UTF-8

function say(message) {
  $("status").textContent = message;
}

// A button's action, whose failure is told rather than lost.
const guarded = (action) => async (...args) => {
  try {
    await action(...args);
  } catch (error) {
    say(`Failed: ${error.message.split("\n")[0]}`);
  }
};

// --- The module in its worker ------------------------------------------
const worker = new Worker(new URL("veldor-worker.js", import.meta.url), { type: "module" });
const pending = new Map();
let nextId = 0;
worker.onmessage = ({ data }) => {
  const { resolve, reject } = pending.get(data.id);
  pending.delete(data.id);
  if ("error" in data) reject(new Error(data.error));
  else resolve(data.result);
};
function call(name, ...args) {
  return new Promise((resolve, reject) => {
    pending.set(++nextId, { resolve, reject });
    worker.postMessage({ id: nextId, call: name, args });
  });
}

// --- The editor ----------------------------------------------------------
let scriptName = examples[0].name;
let opened = 0; // each script opened is a document of its own to the server

const highlight = HighlightStyle.define([
  { tag: tags.comment, class: "t-remark" },
  { tag: tags.string, class: "t-text" },
  { tag: tags.invalid, class: "t-invalid" },
  { tag: [tags.keyword, tags.controlKeyword], class: "t-keyword" },
  { tag: tags.function(tags.variableName), class: "t-condition" },
  { tag: [tags.labelName, tags.definition(tags.labelName)], class: "t-label" },
  { tag: [tags.standard(tags.variableName), tags.special(tags.variableName)], class: "t-variable" },
  { tag: tags.number, class: "t-number" },
  { tag: [tags.operator, tags.definitionOperator], class: "t-operator" },
]);

// Typed and pasted text kept to what bytes can hold.
const bytesOnly = EditorState.transactionFilter.of((tr) => {
  if (!tr.docChanged || !tr.isUserEvent("input")) return tr;
  let fixed = false;
  const edits = [];
  tr.changes.iterChanges((from, to, _fromB, _toB, inserted) => {
    const text = inserted.sliceString(0, inserted.length, LINE_BREAK);
    const typed = typedText(text);
    fixed ||= typed !== text;
    edits.push({ from, to, insert: typed });
  });
  if (!fixed) return tr;
  const changes = ChangeSet.of(edits, tr.startState.doc.length, LINE_BREAK);
  return { changes, selection: tr.startState.selection.map(changes, 1), scrollIntoView: true,
    userEvent: "input" };
});

// The document sent to the server a moment after typing stops, sooner than
// the client's own half second: the server answers in milliseconds.
const SYNC_PAUSE = 150;
const quickSync = ViewPlugin.fromClass(class {
  update(update) {
    if (!update.docChanged) return;
    clearTimeout(this.pending);
    this.pending = setTimeout(() => client.sync(), SYNC_PAUSE);
  }
  destroy() { clearTimeout(this.pending); }
});

const transport = new WorkerTransport(call);
const client = new LSPClient({ rootUri: "file:///", extensions: languageServerExtensions(), sanitizeHTML, timeout: 10000 })
  .connect(transport);
client.initializing.then(() => say("Ready: the language server is running"),
  (error) => say(`The language server did not start: ${error.message}`));

// A control character as its placeholder, and a lone CR or LF as a badge
// that every font can show, each named for a screen reader.
const LONE = { 0x240d: "CR", 0x240a: "LF" };
function specialChar(code, description, placeholder) {
  const span = document.createElement("span");
  span.className = LONE[code] ? "cm-specialChar cm-loneEnd" : "cm-specialChar";
  span.textContent = LONE[code] ?? placeholder;
  span.title = LONE[code] ? `lone ${LONE[code]}` : description;
  span.setAttribute("aria-label", span.title);
  return span;
}

function editorState(bytes) {
  return EditorState.create({
    doc: textOfBytes(bytes),
    extensions: [
      EditorState.lineSeparator.of(LINE_BREAK),
      bytesOnly,
      lineNumbers(),
      undoHistory(),
      drawSelection(),
      highlightActiveLine(),
      EditorView.lineWrapping,
      highlightSpecialChars({ addSpecialChars: /[\u240a\u240d]/, render: specialChar }),
      veldorLanguage,
      syntaxHighlighting(highlight),
      keymap.of([{ key: "Mod-Enter", run: () => (guarded(compile)(), true) }, ...defaultKeymap,
        ...historyKeymap, ...searchKeymap, indentWithTab]),
      EditorView.contentAttributes.of({ "aria-label": "Script", "aria-multiline": "true" }),
      quickSync,
      client.plugin(`file:///${++opened}/${encodeURIComponent(scriptName)}`, "veldor"),
    ],
  });
}

const view = new EditorView({ parent: $("editor"), state: editorState(examples[0].bytes) });

function scriptBytes() {
  return bytesOfText(view.state.doc.toString());
}

function openScript(bytes, name) {
  scriptName = name;
  view.setState(editorState(bytes));
  lastAdventure = null;
  $("download").disabled = true;
  const lfOnly = lfOnlyEnds(bytes);
  $("convert-lf").hidden = !lfOnly;
  say(lfOnly ? `Opened ${name}: its lines end with LF alone, which the compiler refuses` : `Opened ${name}`);
}

// A script saved with LF line ends: an LF, and no CR before its first Ctrl-Z.
function lfOnlyEnds(bytes) {
  const end = bytes.indexOf(0x1a) < 0 ? bytes.length : bytes.indexOf(0x1a);
  const text = bytes.subarray(0, end);
  return text.includes(10) && !text.includes(13);
}

// Each lone LF before the first Ctrl-Z made a line break, in one undoable step.
$("convert-lf").onclick = () => {
  const text = view.state.doc.toString();
  const end = text.indexOf("\x1a") < 0 ? text.length : text.indexOf("\x1a");
  const changes = [];
  for (let at = text.indexOf(LONE_LF); at >= 0 && at < end; at = text.indexOf(LONE_LF, at + 1))
    changes.push({ from: at, to: at + 1, insert: LINE_BREAK });
  view.dispatch({ changes });
  $("convert-lf").hidden = true;
  view.focus();
  say("Its lines now end with CR LF");
};

// --- Panels ----------------------------------------------------------------
const tabs = [...document.querySelectorAll('[role="tab"]')];
let drawnGraphFor = null;

function showPanel(tab) {
  for (const other of tabs) {
    const selected = other === tab;
    other.setAttribute("aria-selected", String(selected));
    other.tabIndex = selected ? 0 : -1;
    $(other.getAttribute("aria-controls")).hidden = !selected;
  }
  if (tab.id === "tab-listing") guarded(showListing)();
  if (tab.id === "tab-graph") guarded(showGraph)();
}
for (const tab of tabs) {
  tab.addEventListener("click", () => showPanel(tab));
  tab.addEventListener("keydown", (event) => {
    const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
    if (!step) return;
    const next = tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length];
    next.focus();
    showPanel(next);
  });
}
const panelText = (id, text) => { $(id).querySelector("pre").textContent = text; };

// --- Compiling -------------------------------------------------------------
let lastAdventure = null;

function hex(bytes) {
  const rows = [];
  for (let at = 0; at < bytes.length; at += 16) {
    const row = [...bytes.subarray(at, at + 16)].map((b) => b.toString(16).padStart(2, "0"));
    rows.push(`${at.toString(16).padStart(4, "0")}  ${row.join(" ")}`);
  }
  return rows.join("\n");
}

// The ResultRecord of integrated mode: the message's length and text, then
// the offending line's two offsets in its last four bytes.
function resultRecord(bytes) {
  if (bytes.length < 5) return `${bytes.length} bytes`;
  const words = new DataView(bytes.buffer, bytes.byteOffset + bytes.length - 4, 4);
  return [
    `${bytes.length} bytes`,
    `message: ${latin1(bytes.subarray(1, 1 + bytes[0]))}`,
    `line from offset ${words.getUint16(0, true)} to ${words.getUint16(2, true)}`,
    "",
    hex(bytes),
  ].join("\n");
}

async function compile() {
  const bytes = scriptBytes();
  say("Compiling…");
  const standalone = await call("compile", bytes, false);
  const integrated = await call("compile", bytes, true);
  panelText("console", latin1(standalone.console) + `\n(exit status ${standalone.status})`);
  panelText("restmp", resultRecord(integrated.resTmp));
  lastAdventure = standalone.status === 0 ? standalone.adventure : null;
  $("download").disabled = !lastAdventure;
  if (lastAdventure) await showDump(lastAdventure, false);
  say(standalone.status === 0 ? `Compiled: ${standalone.adventure.length} bytes` : "Compilation failed: see the console");
  if (!$("listing").hidden) showListing();
  if (!$("graph").hidden) showGraph();
}

async function showListing() {
  const result = await call("list", scriptBytes(), scriptName);
  panelText("listing", latin1(result.stdout) + latin1(result.stderr));
}

let decompiledBytes = null;
async function showDump(adventure, decompile) {
  const dump = await call("dump", adventure, adventureName());
  $("dump-text").textContent = latin1(dump.stdout) + latin1(dump.stderr);
  $("decompiled").hidden = !decompile;
  if (!decompile) return;
  const script = await call("decompile", adventure, adventureName());
  decompiledBytes = script.stdout;
  $("decompiled-text").textContent = latin1(script.stdout) + latin1(script.stderr);
}

function adventureName() {
  return scriptName.replace(/\.[^.]*$/, "") + ".ADV";
}

// --- Files -----------------------------------------------------------------
function download(bytes, name, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function readChosen(input) {
  const file = input.files[0];
  input.value = "";
  return file && { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

$("open-script").onclick = () => $("script-file").click();
$("script-file").onchange = async () => {
  const file = await readChosen($("script-file"));
  if (file) openScript(file.bytes, file.name);
};
$("save-script").onclick = () => download(scriptBytes(), scriptName, "text/plain");
$("compile").onclick = guarded(compile);
$("download").onclick = () => download(lastAdventure, adventureName(), "application/octet-stream");
$("open-adv").onclick = () => $("adv-file").click();
$("adv-file").onchange = guarded(async () => {
  const file = await readChosen($("adv-file"));
  if (!file) return;
  await showDump(file.bytes, true);
  showPanel($("tab-dump"));
  say(`Opened ${file.name}: its dump and decompiled script are in the Dump panel`);
});
$("edit-decompiled").onclick = () => openScript(decompiledBytes, adventureName().replace(/\.ADV$/, ".txt"));

for (const [index, example] of examples.entries())
  $("examples").add(new Option(example.title, String(index)));
$("examples").onchange = () => {
  const example = examples[Number($("examples").value)];
  if (example) openScript(example.bytes, example.name);
};

// --- The graph -------------------------------------------------------------
let graphWorker = null;

function stopGraph() {
  graphWorker?.terminate();
  graphWorker = null;
  $("graph-stop").hidden = true;
}

function draw(dot, note = "") {
  stopGraph();
  graphWorker = new Worker(new URL("graph-worker.js", import.meta.url), { type: "module" });
  $("graph-stop").hidden = false;
  $("graph-note").textContent = "Drawing…";
  graphWorker.onmessage = ({ data }) => {
    stopGraph();
    $("graph-note").textContent = data.error ? `Graphviz: ${data.error}` : note;
    if (data.svg) $("graph-picture").innerHTML = data.svg;
  };
  graphWorker.postMessage({ id: 1, dot });
}

let graphDot = "";
async function showGraph() {
  const bytes = scriptBytes();
  const key = view.state.doc;
  if (drawnGraphFor === key) return;
  drawnGraphFor = key;
  const result = await call("graph", bytes, scriptName);
  graphDot = utf8(result.stdout);
  $("graph-choices").hidden = true;
  $("graph-picture").textContent = "";
  if (result.status !== 0) {
    $("graph-note").textContent = utf8(result.stderr);
    return;
  }
  const size = graphSize(graphDot);
  if (size <= GRAPH_LIMIT) return draw(graphDot);
  $("graph-note").textContent = `This flow has ${size} runs of statements; Graphviz may take minutes to lay out more than ${GRAPH_LIMIT}.`;
  $("graph-choices").hidden = false;
}
$("graph-anyway").onclick = () => draw(graphDot);
$("graph-around").onclick = () => {
  const line = view.state.doc.lineAt(view.state.selection.main.head);
  const part = neighbourhood(graphDot, view.state.doc.sliceString(0, line.to, LINE_BREAK));
  if (!part) $("graph-note").textContent = "No label at or above the cursor.";
  else draw(part.dot, `The runs within ${RADIUS} steps of ${part.label}:`);
};
$("graph-stop").onclick = () => {
  stopGraph();
  $("graph-note").textContent = "Stopped.";
};

// --- Sharing ----------------------------------------------------------------
$("share").onclick = guarded(async () => {
  const shared = await fragmentOfScript(scriptBytes());
  if (shared.error) return say(shared.error);
  history.replaceState(null, "", `#${shared.fragment}`);
  try {
    await navigator.clipboard.writeText(location.href);
    say("The share link is in the address bar and on the clipboard");
  } catch {
    say("The share link is in the address bar");
  }
});

async function openShared() {
  if (!location.hash) return;
  try {
    const bytes = await scriptOfFragment(location.hash.slice(1));
    if (bytes) openScript(bytes, "shared.txt");
  } catch {
    say("This link's script cannot be read");
  }
}
window.addEventListener("hashchange", openShared);
openShared();
