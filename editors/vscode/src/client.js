// @ts-check
'use strict';
// The language client of the extension: `veldor-tool lsp` on standard input
// and output, for documents of the language this extension contributes.
const fs = require('node:fs');
const path = require('node:path');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

const LANGUAGE_ID = 'veldor';
// The setting's default: the server that comes with the extension.
const DEFAULT_TOOL = '';
// Without a server of its own, the extension starts the one on the PATH.
const PATH_TOOL = 'veldor-tool';

/**
 * The veldor-tool that a platform build of the extension carries in its
 * server/ folder, or undefined for the build without one.
 * @param {string} extensionPath
 * @param {string} [platform]
 */
function bundledServer(extensionPath, platform = process.platform) {
  const bundled = path.join(extensionPath, 'server', platform === 'win32' ? 'veldor-tool.exe' : 'veldor-tool');
  return fs.existsSync(bundled) ? bundled : undefined;
}

/**
 * How the server is started: the client adds `--stdio`, which the server
 * accepts. A path in the setting names the veldor-tool to start; an empty
 * setting means the bundled one, or else the veldor-tool on the PATH.
 * @param {string | undefined} toolPath
 * @param {string | undefined} [bundled]
 * @returns {import('vscode-languageclient/node').Executable}
 */
function serverOptions(toolPath, bundled) {
  const configured = toolPath && toolPath.trim() !== '' ? toolPath : undefined;
  return {
    command: configured || bundled || PATH_TOOL,
    args: ['lsp'],
    transport: TransportKind.stdio,
  };
}

/**
 * Saved files and unsaved ones alike: the server compiles the text it is
 * sent, not the file on disk. The server takes the warnings' settings, -W
 * words as `veldor-tool check` takes them, when it starts.
 * @param {string[]} [warnings]
 * @returns {import('vscode-languageclient/node').LanguageClientOptions}
 */
function clientOptions(warnings = []) {
  return {
    documentSelector: [{ language: LANGUAGE_ID }],
    initializationOptions: { warnings },
  };
}

/**
 * A client, not yet started, for the veldor-tool at `toolPath` (or the
 * bundled one), with the warnings' settings. Its id makes the
 * `veldor.trace.server` setting trace the messages.
 * @param {string | undefined} toolPath
 * @param {string | undefined} bundled
 * @param {string[]} [warnings]
 */
function createClient(toolPath, bundled, warnings) {
  return new LanguageClient(LANGUAGE_ID, 'VELDOR language server', serverOptions(toolPath, bundled),
                            clientOptions(warnings));
}

module.exports = {
  LANGUAGE_ID, DEFAULT_TOOL, PATH_TOOL, bundledServer, serverOptions, clientOptions, createClient,
};
