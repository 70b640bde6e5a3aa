// Notes written through the real bridge are real files, and come back through it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launch } from './harness.js';

const invoke = (app, command, args) =>
  app.settle('window.__QUILLSUM__.invoke(arguments[0], arguments[1])', command, args);

test('write_note and list_notes round-trip through the bridge', async (t) => {
  const app = await launch(t);
  // A folder of its own: the page writes its demo notes into the default one.
  const dir = join(app.folders.home, 'Bridge');
  const text = 'Einkauf\n3 kg * 2,50 €/kg\n"zitiert" \\ ä';

  const written = await invoke(app, 'write_note', { dir, name: 'Einkauf', oldName: null, text });
  assert.equal(written.value.name, 'Einkauf');
  assert.equal(typeof written.value.modified, 'number');
  assert.equal(readFileSync(join(dir, 'Einkauf.calc'), 'utf8'), text);

  const listed = await invoke(app, 'list_notes', { dir });
  assert.deepEqual(listed.value, [{ name: 'Einkauf', text, modified: written.value.modified }]);
});

test('a command failure rejects with its error text', async (t) => {
  const app = await launch(t);
  assert.deepEqual(await invoke(app, 'read_note', { dir: app.folders.documents }), {
    error: 'invalid args `name` for command `read_note`: command read_note missing required key name',
  });
});

test('a deeply nested request is refused and the bridge goes on; half an emoji is saved as U+FFFD', async (t) => {
  const app = await launch(t);
  const nested = `{"cmd":"list_notes","args":${'['.repeat(100000)}${']'.repeat(100000)}}`;
  const deep = await app.settle(
    `window.webkit.messageHandlers.quillsum.postMessage(arguments[0])
      .then((reply) => { const [ok, value] = JSON.parse(reply); if (!ok) throw value; return value; })`,
    nested,
  );
  assert.deepEqual(deep, { error: 'malformed request' });

  const dir = join(app.folders.home, 'Bridge');
  const written = await invoke(app, 'write_note', { dir, name: 'Halb', oldName: null, text: 'a\uD83Db' });
  assert.equal(written.value.name, 'Halb');
  assert.equal(readFileSync(join(dir, 'Halb.calc'), 'utf8'), 'a\uFFFDb');
});
