// The keys people try first on a Linux desktop, typed as real keys into the real program:
// Ctrl+Q ends it through the close sequence, F1 opens the help, Escape leaves the note for the
// note list.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.js';
import { editorText, firstSaveRun, keys, notesFolder, notesOf, read } from './notes-fixture.js';

const NOW = Date.now() / 1000;
const NOTES = [
  ['Plan', 'Plan\n2 + 3', NOW - 60],
  ['Einkauf', 'Einkauf\n4 kg', NOW - 600],
];

const focused = (app) =>
  app.script(`const el = document.activeElement;
    return { id: el.id, row: el.closest('.note')?.querySelector('.t').textContent ?? null, open: el.classList.contains('open') };`);

test('Ctrl+Q right after typing writes every key and ends the program with 0', async (t) => {
  const app = await launch(t, { prepare: notesFolder(NOTES) });
  await firstSaveRun(app);
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, 'Miete 500 €', Key.chord(Key.CONTROL, 'q'));
  assert.equal(await app.exitStatus(), 0);
  assert.equal(read(join(notesOf(app.folders), 'Plan.calc')), 'Plan\n2 + 3\nMiete 500 €');
});

test('F1 opens the help; Escape in the note goes to its row in the list, and Ctrl+K still searches', async (t) => {
  const app = await launch(t, { prepare: notesFolder(NOTES) });
  await firstSaveRun(app);
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, Key.F1);
  assert.equal(await app.script('return !document.getElementById("help").hidden'), true);
  await keys(app, Key.ESCAPE);
  assert.equal(await app.script('return document.getElementById("help").hidden'), true);
  // The open note's row has the focus, so Enter on it or Tab onwards work from the keyboard.
  assert.deepEqual(await focused(app), { id: '', row: 'Plan', open: true });
  await app.driver.actions().sendKeys(Key.ARROW_DOWN, Key.TAB).perform();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('k').keyUp(Key.CONTROL).perform();
  assert.equal((await focused(app)).id, 'q');

  // Another note's row, opened with Enter, gives the note back the keyboard.
  await app.driver.actions().sendKeys(Key.ESCAPE).perform();
  await app.driver.findElement(By.id('ed')).click();
  await app.driver.actions().sendKeys(Key.ESCAPE, Key.TAB, Key.TAB).perform();
  assert.deepEqual(await focused(app), { id: '', row: 'Einkauf', open: true });
  await app.driver.actions().sendKeys(Key.ENTER).perform();
  await waitFor(async () => (await editorText(app)) === 'Einkauf\n4 kg', 'the other note open');
  assert.equal((await focused(app)).id, 'ed');
});
