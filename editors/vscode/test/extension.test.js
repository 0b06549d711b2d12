'use strict';
// The extension outside VS Code: its modules load with a stand-in for the
// 'vscode' module, it serves the language and the setting that package.json
// contributes, and the command line it gives the language client starts a
// server that answers the protocol's handshake, takes the warnings' settings
// and reports errors.
//
//   VELDOR_TOOL=build/veldor-tool node --test test/extension.test.js
const test = require('node:test');
const assert = require('node:assert/strict');
const Module = require('node:module');
const path = require('node:path');
const { spawn } = require('node:child_process');

// VS Code hands extensions the 'vscode' module itself. At load time the
// client only derives classes from it and reads enums, so a stand-in whose
// every member is again a stand-in (a class) is enough.
function standIn() {
  const members = new Map();
  return new Proxy(class {}, {
    get(target, key) {
      if (key in target || typeof key === 'symbol') return target[key];
      if (!members.has(key)) members.set(key, standIn());
      return members.get(key);
    },
  });
}
const vscode = standIn();
const load = Module._load;
Module._load = function (request, ...rest) {
  return request === 'vscode' ? vscode : load.call(this, request, ...rest);
};

const manifest = require('../package.json');
const client = require('../src/client');
const protocol = require('vscode-languageclient/node');

test('the entry point of package.json loads with activate and deactivate', () => {
  const extension = require(path.join('..', manifest.main));
  assert.equal(typeof extension.activate, 'function');
  assert.equal(typeof extension.deactivate, 'function');
});

test('the client serves the language and the setting that package.json contributes', () => {
  assert.deepEqual(manifest.contributes.languages.map((language) => language.id),
                   [client.LANGUAGE_ID]);
  assert.ok(manifest.activationEvents.includes(`onLanguage:${client.LANGUAGE_ID}`));
  assert.deepEqual(client.clientOptions().documentSelector, [{ language: client.LANGUAGE_ID }]);
  const properties = manifest.contributes.configuration.properties;
  assert.equal(properties['veldor.server.path'].default, client.DEFAULT_TOOL);
  assert.deepEqual(properties['veldor.warnings'].default, []);
  assert.deepEqual(client.clientOptions().initializationOptions, { warnings: [] });
  assert.deepEqual(client.clientOptions(['-Wno-unused-label']).initializationOptions,
                   { warnings: ['-Wno-unused-label'] });
  // The client's id is what names its trace setting.
  assert.ok(`${client.LANGUAGE_ID}.trace.server` in properties);
  assert.ok(manifest.dependencies['vscode-languageclient']);
});

test('the server is veldor-tool lsp over standard input and output', () => {
  const bundled = '/ext/server/veldor-tool';
  for (const [setting, inBuild, command] of [
    [undefined, undefined, 'veldor-tool'], ['', undefined, 'veldor-tool'],
    ['  ', undefined, 'veldor-tool'],
    ['/opt/veldor/bin/veldor-tool', undefined, '/opt/veldor/bin/veldor-tool'],
    // A platform build's own server, unless the setting names another.
    [undefined, bundled, bundled], ['', bundled, bundled],
    ['/opt/veldor/bin/veldor-tool', bundled, '/opt/veldor/bin/veldor-tool'],
  ]) {
    const options = client.serverOptions(setting, inBuild);
    assert.equal(options.command, command, `setting ${JSON.stringify(setting)}, bundled ${inBuild}`);
    assert.deepEqual(options.args, ['lsp']);
    assert.equal(options.transport, protocol.TransportKind.stdio);
  }
});

test('a platform build finds the server it carries, and the build without one none', () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-extension-'));
  try {
    assert.equal(client.bundledServer(folder, 'linux'), undefined);
    fs.mkdirSync(path.join(folder, 'server'));
    fs.writeFileSync(path.join(folder, 'server', 'veldor-tool'), '');
    fs.writeFileSync(path.join(folder, 'server', 'veldor-tool.exe'), '');
    assert.equal(client.bundledServer(folder, 'linux'), path.join(folder, 'server', 'veldor-tool'));
    assert.equal(client.bundledServer(folder, 'win32'), path.join(folder, 'server', 'veldor-tool.exe'));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('the command starts a server that diagnoses a document and exits after shutdown',
     { skip: !process.env.VELDOR_TOOL && 'VELDOR_TOOL names no veldor-tool' },
     async () => {
  const options = client.serverOptions(process.env.VELDOR_TOOL);
  // For the stdio transport the language client adds --stdio.
  const server = spawn(options.command, [...options.args, '--stdio'],
                       { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => server.on('exit', resolve));
  const connection = protocol.createProtocolConnection(
      new protocol.StreamMessageReader(server.stdout), new protocol.StreamMessageWriter(server.stdin));
  const diagnosed = new Promise((resolve) => {
    connection.onNotification('textDocument/publishDiagnostics', resolve);
  });
  connection.listen();
  try {
    // The warnings' settings as the client hands them on: START is never used.
    const { initializationOptions } = client.clientOptions(['-Werror=unused-label']);
    const { capabilities } = await connection.sendRequest('initialize',
        { processId: process.pid, rootUri: null, capabilities: {}, initializationOptions });
    assert.ok(capabilities.textDocumentSync, 'textDocumentSync');
    assert.ok(capabilities.hoverProvider, 'hoverProvider');
    connection.sendNotification('initialized', {});
    const uri = 'untitled:lesson.txt';
    connection.sendNotification('textDocument/didOpen', { textDocument:
        { uri, languageId: client.LANGUAGE_ID, version: 1, text: 'START: GOTO FINISH\r\n' } });
    const report = await diagnosed;
    assert.equal(report.uri, uri);
    assert.deepEqual(report.diagnostics.filter((d) => d.severity === 1).map((d) => d.message),
                     ['label START is never used', "label 'FINISH' not found"]);
    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    assert.equal(await exited, 0);
  } finally {
    connection.dispose();
    server.kill();
  }
});
