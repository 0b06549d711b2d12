// @ts-check
'use strict';
// Starts the VELDOR language server when a VELDOR script is opened, and
// starts it anew when the path of veldor-tool or the warnings' settings change.
const vscode = require('vscode');
const { bundledServer, createClient, DEFAULT_TOOL } = require('./client');

const PATH_SETTING = 'veldor.server.path';
const WARNINGS_SETTING = 'veldor.warnings';

/** @type {import('vscode-languageclient/node').LanguageClient | undefined} */
let client;

function configuredToolPath() {
  return vscode.workspace.getConfiguration().get(PATH_SETTING, DEFAULT_TOOL);
}

/** @returns {string[]} */
function configuredWarnings() {
  const words = vscode.workspace.getConfiguration().get(WARNINGS_SETTING, []);
  return Array.isArray(words) ? words.filter((word) => typeof word === 'string') : [];
}

/** @param {string} extensionPath */
async function startClient(extensionPath) {
  const toolPath = configuredToolPath();
  const started = createClient(toolPath, bundledServer(extensionPath), configuredWarnings());
  client = started;
  try {
    await started.start();
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    vscode.window.showErrorMessage(
      `VELDOR: the language server "${toolPath} lsp" did not start (${reason}). ` +
      `Set ${PATH_SETTING} to the path of veldor-tool.`);
  }
}

async function stopClient() {
  const running = client;
  client = undefined;
  if (running && running.isRunning()) await running.stop();
}

/** @param {import('vscode').ExtensionContext} context */
async function activate(context) {
  context.subscriptions.push(vscode.workspace.onDidChangeConfiguration(async (event) => {
    // The server reads both settings only when it starts.
    if (!event.affectsConfiguration(PATH_SETTING) && !event.affectsConfiguration(WARNINGS_SETTING)) {
      return;
    }
    await stopClient();
    await startClient(context.extensionPath);
  }));
  await startClient(context.extensionPath);
}

function deactivate() {
  return stopClient();
}

module.exports = { activate, deactivate };
