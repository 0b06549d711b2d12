// veldor-tool's subcommands in WebAssembly print what the native ones print,
// to each stream, with the same exit status: through the module's interface
// on every test script, example and fuzz-corpus script and on the
// AdventureFiles they compile to, and as the Node program on real files.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";

import {
  corpusAdventures, excerpt, framed, loadModule, nativeTool, nodeTool, run, scratch, testScripts,
} from "./builds.mjs";

const scripts = testScripts();

// Each subcommand: its command line on a file, and the module's function.
const onScripts = [
  { name: "check", args: ["check", "--format=json"], call: (veldor) => veldor.check },
  { name: "list", args: ["list"], call: (veldor) => veldor.list },
  { name: "fmt", args: ["fmt"], call: (veldor) => veldor.fmt },
  { name: "graph", args: ["graph"], call: (veldor) => veldor.graph },
];
const onAdventures = [
  { name: "dump", args: ["dump"], call: (veldor) => veldor.dump },
  { name: "decompile", args: ["decompile"], call: (veldor) => veldor.decompile },
];

function runOnFile(command, args, folder, file, bytes) {
  writeFileSync(join(folder, file), bytes);
  return run(command[0], [...command.slice(1), ...args, file], folder);
}

function assertSameStreams(actual, expected, what) {
  assert.equal(actual.status, expected.status, `exit status differs for ${what}`);
  assert.deepEqual(Buffer.from(actual.stdout), expected.stdout, `standard output differs for ${what}`);
  assert.deepEqual(Buffer.from(actual.stderr), expected.stderr, `standard error differs for ${what}`);
}

// The AdventureFiles: what each script compiles to, and the reader's corpus.
function adventuresOf(veldor) {
  const adventures = corpusAdventures();
  for (const { name, bytes } of scripts) {
    const { status, adventure } = veldor.compile(bytes, true);
    if (status === 0) adventures.push({ name: `${name}.adv`, bytes: adventure });
  }
  return adventures;
}

test("the module's subcommands print what the native veldor-tool prints", async (t) => {
  const veldor = await loadModule();
  const folder = scratch();
  for (const command of onScripts)
    await t.test(command.name, () => {
      for (const { name, bytes } of scripts)
        assertSameStreams(command.call(veldor)(bytes, "script.txt"),
                          runOnFile(nativeTool, command.args, folder, "script.txt", bytes),
                          `${command.name} on ${name}: ${excerpt(bytes)}`);
    });
  const adventures = adventuresOf(veldor);
  for (const command of onAdventures)
    await t.test(command.name, () => {
      for (const { name, bytes } of adventures)
        assertSameStreams(command.call(veldor)(bytes, "script.adv"),
                          runOnFile(nativeTool, command.args, folder, "script.adv", bytes),
                          `${command.name} on ${name}`);
    });
});

test("veldor-tool.js under Node runs as the native veldor-tool on files", async () => {
  const veldor = await loadModule();
  const folder = scratch();
  const examples = scripts.filter(({ name }) => name.startsWith("examples-"));
  const cases = [
    ...examples.flatMap(({ bytes }) => onScripts.map(({ args }) => ({ args, file: "lesson.txt", bytes }))),
    ...examples.flatMap(({ bytes }) => onAdventures.map(({ args }) =>
      ({ args, file: "lesson.adv", bytes: veldor.compile(bytes, true).adventure }))),
    { args: ["check"], file: "broken.txt", bytes: "        GOTO NOWHERE\r\n" },
    { args: ["fmt", "--check"], file: "plain.txt", bytes: "print \"x\"\r\n" },
    { args: ["graph", "--adv"], file: "lesson.adv", bytes: veldor.compile(examples[0].bytes, true).adventure },
    { args: ["dump"], file: "missing.adv" },
    { args: ["--version"] },
    { args: ["help", "check"] },
    { args: ["no-such-command"] },
    { args: ["lsp"], input: framed([
      { jsonrpc: "2.0", id: 1, method: "initialize", params: { capabilities: {} } },
      { jsonrpc: "2.0", method: "textDocument/didOpen", params: { textDocument:
        { uri: "file:///lesson.txt", languageId: "veldor", version: 1, text: "        GOTO X\r\n" } } },
      { jsonrpc: "2.0", id: 2, method: "shutdown", params: null },
      { jsonrpc: "2.0", method: "exit", params: null },
    ]) },
  ];
  for (const { args, file, bytes, input } of cases) {
    if (bytes !== undefined) writeFileSync(join(folder, file), bytes);
    const fullArgs = file === undefined ? args : [...args, file];
    assertSameStreams(run(nodeTool[0], [...nodeTool.slice(1), ...fullArgs], folder, input),
                      run(nativeTool[0], fullArgs, folder, input), fullArgs.join(" "));
  }
});
