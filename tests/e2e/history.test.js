// The undo history on a note of 3 MB in the real program: sixty steps at the note's end are
// undone to the note as it was, and redone, with the results and the file.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.js';
import { keys, notesOf, read, withNote } from './notes-fixture.js';

const stat = (app) => app.script('return document.getElementById("stat").textContent');
const cell = (app, i) => app.script(`return document.querySelector('#res [data-i="${i}"]')?.textContent ?? null`);

test('sixty steps on a 3 MB note undo to the note as it was and redo, results and file with them', async (t) => {
  const line = 'Posten 12: 3,5 kg * 4';
  const count = Math.ceil(3_000_000 / (line.length + 1));
  // A blank line now and then ends a block, as notes have them.
  const note = ['Gross', ...Array.from({ length: count }, (_, i) => (i % 10 === 9 ? '' : line))].join('\n');
  const app = await launch(t, { prepare: withNote('Gross', note) });
  const file = join(notesOf(app.folders), 'Gross.calc');
  const lines = count + 1;
  await waitFor(async () => (await stat(app)).startsWith(`${lines} Zeilen`), 'the note open', 120000);

  // Thirty lines at the end, each a step for Enter and one for the digit typed on it.
  await keys(app, Key.chord(Key.CONTROL, Key.END));
  for (let i = 1; i <= 30; i++) await keys(app, Key.ENTER, String(i % 10));
  await waitFor(async () => (await cell(app, lines + 29)) === '0', 'the last typed line\'s result', 120000);
  await waitFor(() => read(file)?.endsWith('\n9\n0'), 'the typed lines in the file', 120000);

  await keys(app, ...Array(60).fill(Key.chord(Key.CONTROL, 'z')));
  await waitFor(async () => (await stat(app)).startsWith(`${lines} Zeilen`), 'every step undone', 120000);
  await waitFor(() => read(file) === note, 'the note as it was in the file', 120000);
  assert.equal(await app.script('return document.getElementById("undoBtn").classList.contains("dim")'), true);

  // Redone: the first line typed with its result.
  await keys(app, Key.chord(Key.CONTROL, 'y'), Key.chord(Key.CONTROL, 'y'));
  await waitFor(async () => (await cell(app, lines)) === '1', 'the first typed line again', 120000);
  await waitFor(() => read(file) === `${note}\n1`, 'the redone line in the file', 120000);
});
