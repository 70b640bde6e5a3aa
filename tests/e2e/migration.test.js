// Files kept under the earlier identifier are copied before the page's first load_config.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launch } from './harness.js';

test('a legacy settings.json is in place before the page first asks for it', async (t) => {
  let legacyNotes;
  const app = await launch(t, {
    prepare(folders) {
      legacyNotes = join(folders.home, 'Alte Notizen');
      const roaming = join(folders.config, 'com.ledgerly.desktop');
      mkdirSync(join(roaming, 'sub'), { recursive: true });
      writeFileSync(join(roaming, 'settings.json'), JSON.stringify({ lang: 'en', notesDir: legacyNotes }));
      writeFileSync(join(roaming, 'other.txt'), 'other');
      writeFileSync(join(roaming, 'sub', 'inner.txt'), 'inner');
      const local = join(folders.data, 'com.ledgerly.desktop');
      mkdirSync(local, { recursive: true });
      writeFileSync(join(local, 'local.txt'), 'local');
    },
  });
  assert.equal(await app.script('return document.getElementById("statusText").textContent'), `Saved in ${legacyNotes}`);

  const roaming = join(app.folders.config, 'com.quillsum.desktop');
  assert.deepEqual(readdirSync(roaming).sort(), ['other.txt', 'settings.json']);
  assert.equal(JSON.parse(readFileSync(join(roaming, 'settings.json'), 'utf8')).notesDir, legacyNotes);
  // The local folder already holds the web view's profile folder, and still takes the files.
  const local = join(app.folders.data, 'com.quillsum.desktop');
  assert.equal(readFileSync(join(local, 'local.txt'), 'utf8'), 'local');
  assert.equal(existsSync(join(roaming, 'sub')), false);
});
