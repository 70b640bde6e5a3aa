// A start whose settings folder cannot be made: the page says saving failed, shows the German
// demo notes whatever the system language, and writes nothing, not even on the way out.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { DEMO } from '../../src/texts/demo.js';
import { launch, waitFor } from './harness.js';
import { editorText, notesOf, notice } from './notes-fixture.js';

const BLOCKER = 'a plain file where the settings folder belongs';

test('when the settings cannot be loaded nothing is written', async (t) => {
  const app = await launch(t, {
    lang: 'en',
    prepare(folders) {
      mkdirSync(folders.config, { recursive: true });
      writeFileSync(join(folders.config, 'com.quillsum.desktop'), BLOCKER);
    },
  });
  assert.match(await notice(app), /^Speichern fehlgeschlagen: ./);
  assert.equal(await editorText(app), DEMO.de);

  // Any later notice would be a write tried and failed: count them past the first save run.
  await app.script(`window.__notices = 0;
    new MutationObserver(() => window.__notices++)
      .observe(document.getElementById('toast'), { childList: true, characterData: true });`);
  await app.passed(1500);
  assert.equal(await app.script('return window.__notices'), 0);
  const notesDir = notesOf(app.folders);
  assert.equal(existsSync(notesDir), false);
  assert.equal(readFileSync(join(app.folders.config, 'com.quillsum.desktop'), 'utf8'), BLOCKER);

  // The unwritten demo notes make the close ask; No keeps the window, the next close ends it.
  await app.script('window.__testDialogs = [false]');
  await app.requestClose();
  const asked = () => app.script('return (window.__testDialogsAsked ?? []).length');
  await waitFor(asked, 'the question');
  await app.passed();
  assert.equal(app.hasEnded(), false);
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.equal(existsSync(notesDir), false);
});
