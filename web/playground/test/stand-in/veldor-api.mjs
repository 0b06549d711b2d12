// A stand-in for the WebAssembly module's interface, for working on the page
// while the module is not at hand: the same functions, with canned answers.
const encoder = new TextEncoder();
const bytes = (text) => encoder.encode(text);

function diagnostics(uri, text) {
  const found = [];
  text.split(/\r\n|\r|\n/).forEach((line, number) => {
    const at = line.indexOf("NOWHERE");
    if (at >= 0)
      found.push({ range: { start: { line: number, character: at }, end: { line: number, character: at + 7 } },
        severity: 1, message: "Undefined label: NOWHERE" });
  });
  return { jsonrpc: "2.0", method: "textDocument/publishDiagnostics", params: { uri, diagnostics: found } };
}

export async function loadVeldor() {
  const documents = new Map();
  const run = (text) => ({ status: 0, stdout: bytes(text), stderr: new Uint8Array() });
  return {
    compile: (script, integrated) => ({
      status: 0,
      adventure: script.slice(),
      resTmp: integrated ? new Uint8Array(105) : new Uint8Array(),
      console: integrated ? new Uint8Array() : bytes("Compilation Successful\r\n"),
    }),
    check: () => run("[]"),
    list: (script) => run("0000  " + new TextDecoder().decode(script)),
    fmt: (script) => ({ status: 0, stdout: script, stderr: new Uint8Array() }),
    graph: () => run('digraph "x" {\n  n0 [label="line 1\\l"];\n  n1 [label="END:\\l"];\n  n0 -> n1;\n}\n'),
    dump: (adv) => run(`${adv.length} bytes\n`),
    decompile: (adv) => ({ status: 0, stdout: adv, stderr: new Uint8Array() }),
    lsp(text) {
      const message = JSON.parse(text);
      const reply = (result) => ({ status: 0, messages: [JSON.stringify({ jsonrpc: "2.0", id: message.id, result })] });
      switch (message.method) {
        case "initialize":
          return reply({ capabilities: { textDocumentSync: { openClose: true, change: 2 }, hoverProvider: true } });
        case "textDocument/didOpen":
          documents.set(message.params.textDocument.uri, message.params.textDocument.text);
          return { status: 0, messages: [JSON.stringify(diagnostics(message.params.textDocument.uri, message.params.textDocument.text))] };
        case "textDocument/didChange": {
          const uri = message.params.textDocument.uri;
          const text = message.params.contentChanges.at(-1).text;
          documents.set(uri, text);
          return { status: 0, messages: [JSON.stringify(diagnostics(uri, text))] };
        }
        default:
          return "id" in message ? reply(null) : { status: 0, messages: [] };
      }
    },
  };
}
