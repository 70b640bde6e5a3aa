import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { answers, requests, reset } from '../fake-host.js';
import * as commands from '../../../src/host/commands.js';

// The host's command table: each command's name and the argument keys it decodes.
function hostCommands() {
  const dispatch = new URL('../../../native/src/commands/dispatch.cpp', import.meta.url);
  const source = readFileSync(dispatch, 'utf8');
  // {"name", {{"key"}, {"key", ArgKind::kind}, ...}, handler}
  const entry = /\{"([a-z_]+)",\s*\{((?:\{"\w+"(?:,\s*[\w:]+)?\},?\s*)*)\}/g;
  const table = new Map();
  for (const [, name, args] of source.matchAll(entry)) {
    table.set(name, [...args.matchAll(/"(\w+)"/g)].map((m) => m[1]));
  }
  return table;
}

// Each of the page's commands with arguments to call it with.
const CALLS = {
  loadConfig: [],
  listNotes: ['/n'],
  listMeta: ['/n', 7],
  readNote: ['/n', 'Plan'],
  writeNote: ['/n', 'Plan', 'Plan', 'text', { modified: 1, size: 4 }],
  keepNote: ['/n', 'Plan', 'Plan (alt)'],
  deleteNote: ['/n', 'Plan'],
  readText: ['/x.txt'],
  writeText: ['/x.txt', 'text'],
  openFolder: ['/n'],
  openUrl: ['https://example.org'],
  saveSettings: ['{}'],
  quit: [],
};

test('every command the page sends is the host\'s, with the host\'s argument keys', async () => {
  const host = hostCommands();
  assert.equal(host.size, 13);
  assert.deepEqual(Object.keys(commands).sort(), Object.keys(CALLS).sort());
  const names = new Set();
  for (const [fn, args] of Object.entries(CALLS)) {
    reset();
    for (const cmd of host.keys()) answers[cmd] = () => null;
    await commands[fn](...args);
    const [{ cmd, args: sentArgs }] = requests;
    assert.ok(host.has(cmd), `${fn} sends ${cmd}`);
    assert.deepEqual(Object.keys(sentArgs), host.get(cmd), cmd);
    assert.deepEqual(Object.values(sentArgs), args, cmd);
    names.add(cmd);
  }
  assert.equal(names.size, host.size);
});
