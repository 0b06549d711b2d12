// The compiler in WebAssembly gives what the native veldor gives on every
// test script, example and fuzz-corpus script, in both modes: through the
// module's interface, and as the Node program on real files.
import { test } from "node:test";
import assert from "node:assert/strict";
import { lstatSync, readdirSync, readFileSync, readlinkSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import {
  compileWith, excerpt, loadModule, nativeVeldor, nodeVeldor, run, scratch, testScripts,
} from "./builds.mjs";

const scripts = testScripts();
const modes = [{ name: "standalone", integrated: false }, { name: "integrated", integrated: true }];

function assertSameOutcome(actual, expected, what) {
  assert.equal(actual.status, expected.status, `exit status differs for ${what}`);
  for (const field of ["adventure", "resTmp", "console"])
    assert.deepEqual(Buffer.from(actual[field]), Buffer.from(expected[field]), `${field} differs for ${what}`);
}

test("the module compiles every script as the native veldor does", async () => {
  const veldor = await loadModule();
  const folder = scratch();
  for (const { name, bytes } of scripts)
    for (const mode of modes)
      assertSameOutcome(veldor.compile(bytes, mode.integrated),
                        compileWith(nativeVeldor, bytes, mode.integrated, folder),
                        `${name} (${mode.name}): ${excerpt(bytes)}`);
});

test("veldor.js under Node runs as the native veldor on files", () => {
  const folder = scratch();
  // The test scripts go through the module above; these through the files.
  for (const { name, bytes } of scripts.filter(({ name }) => !name.startsWith("test-")))
    for (const mode of modes)
      assertSameOutcome(compileWith(nodeVeldor, bytes, mode.integrated, folder),
                        compileWith(nativeVeldor, bytes, mode.integrated, folder), `${name} (${mode.name})`);
});

// The folder's files and their bytes (a link as where it leads).
function contentsOf(folder) {
  return Object.fromEntries(readdirSync(folder).sort().map((name) => {
    const path = join(folder, name);
    return [name, lstatSync(path).isSymbolicLink() ? `-> ${readlinkSync(path)}` : readFileSync(path)];
  }));
}

test("veldor.js under Node refuses what the native veldor refuses, and leaves the same files", () => {
  const lesson = scripts.find(({ name }) => name.startsWith("examples-")).bytes;
  // Each case: the files there before, and the arguments.
  const cases = [
    { files: {}, args: [] },
    { files: {}, args: ["script"] },
    { files: {}, args: ["a", "b", "c", "d"] },
    { files: {}, args: ["missing.txt", "out.adv"] },
    { files: {}, args: ["missing", "out", "KoTvz"] },
    { files: { "s.txt": lesson }, args: ["s", "out"] },
    { files: { "s.txt": lesson }, args: ["s.txt", "s.txt"] },
    { files: { "s.txt": lesson, "link.txt": "s.txt" }, args: ["s.txt", "link.txt"] },
    { files: { "RES.TMP": lesson }, args: ["RES.TMP", "out", "KoTvz"] },
    { files: { "s.txt": lesson }, args: ["s.txt", "RES.TMP", "KoTvz"] },
    { files: { "s.txt": lesson, "out.adv": "an earlier run's longer output" }, args: ["s.txt", "out.adv"] },
    { files: { "s.txt": lesson }, args: ["s.txt", "no-folder/out.adv"] },
  ];
  for (const { files, args } of cases) {
    const outcome = (command) => {
      const folder = scratch();
      for (const [name, bytes] of Object.entries(files))
        if (name.startsWith("link")) symlinkSync(bytes, join(folder, name));
        else writeFileSync(join(folder, name), bytes);
      const { status, stdout } = run(command[0], [...command.slice(1), ...args], folder);
      return { status, stdout, files: contentsOf(folder) };
    };
    assert.deepEqual(outcome(nodeVeldor), outcome(nativeVeldor), `veldor ${args.join(" ")}`);
  }
});
