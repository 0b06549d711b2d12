// The compiler in WebAssembly gives what the native veldor gives on every
// test script, example and fuzz-corpus script, in both modes: through the
// module's interface, and as the Node program on real files.
import { test } from "node:test";
import assert from "node:assert/strict";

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

test("veldor.js under Node answers a wrong command line as the native veldor", () => {
  const folder = scratch();
  for (const args of [[], ["script"], ["missing.txt", "out.adv"], ["missing", "out", "KoTvz"], ["a", "b", "c", "d"]]) {
    const expected = run(nativeVeldor[0], args, folder);
    const actual = run(nodeVeldor[0], [...nodeVeldor.slice(1), ...args], folder);
    assert.equal(actual.status, expected.status, `exit status for ${JSON.stringify(args)}`);
    assert.deepEqual(actual.stdout, expected.stdout, `console for ${JSON.stringify(args)}`);
  }
});
