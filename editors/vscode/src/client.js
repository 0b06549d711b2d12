// @ts-check
'use strict';
// The language client of the extension: `veldor-tool lsp` on standard input
// and output, for documents of the language this extension contributes.
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

const LANGUAGE_ID = 'veldor';
const DEFAULT_TOOL = 'veldor-tool';

/**
 * How the server is started: the client adds `--stdio`, which the server
 * accepts. An empty setting means the veldor-tool found on the PATH.
 * @param {string | undefined} toolPath
 * @returns {import('vscode-languageclient/node').Executable}
 */
function serverOptions(toolPath) {
  return {
    command: toolPath && toolPath.trim() !== '' ? toolPath : DEFAULT_TOOL,
    args: ['lsp'],
    transport: TransportKind.stdio,
  };
}

/**
 * Saved files and unsaved ones alike: the server compiles the text it is
 * sent, not the file on disk.
 * @returns {import('vscode-languageclient/node').LanguageClientOptions}
 */
function clientOptions() {
  return {
    documentSelector: [{ language: LANGUAGE_ID }],
  };
}

/**
 * A client, not yet started, for the veldor-tool at `toolPath`. Its id makes
 * the `veldor.trace.server` setting trace the messages.
 * @param {string | undefined} toolPath
 */
function createClient(toolPath) {
  return new LanguageClient(LANGUAGE_ID, 'VELDOR language server', serverOptions(toolPath),
                            clientOptions());
}

module.exports = { LANGUAGE_ID, DEFAULT_TOOL, serverOptions, clientOptions, createClient };
