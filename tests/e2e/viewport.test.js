// Long notes in the real program, of which only the lines in sight are drawn: a note of 100,000
// lines opens, scrolls to its end and takes typing in its middle and at its end; the note's start
// and end keys, selecting everything, copy, cut and paste work on lines that are not drawn.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.js';
import { clipboard, keys, linesInSight, notesFolder, notesOf, read } from './notes-fixture.js';

const stat = (app) => app.script('return document.getElementById("stat").textContent');
const drawnLines = (app) => app.script('return document.querySelectorAll("#ed > .ln").length');
const cell = (app, i) => app.script(`return document.querySelector('#res [data-i="${i}"]')?.textContent ?? null`);
const frames = (app) => app.call('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');

test('a note of 100,000 lines opens, scrolls to its end and takes typing in the middle and at the end', async (t) => {
  const lines = Array.from({ length: 100000 }, (_, i) => (i % 10 ? `Posten ${i}: ${i % 97} kg * 2` : `# Teil ${i}`));
  lines[0] = 'Teil';
  const note = lines.join('\n');
  const app = await launch(t, { prepare: notesFolder([['Teil', note]]) });
  const file = join(notesOf(app.folders), 'Teil.calc');
  await waitFor(async () => (await stat(app)).startsWith('100000 Zeilen'), 'the long note open', 60000);
  assert.ok(await drawnLines(app) < 1000, `${await drawnLines(app)} lines drawn`);

  // Scrolled to its end as a user drags the scrollbar: the last lines with their results.
  await app.script('const doc = document.getElementById("doc"); doc.scrollTop = doc.scrollHeight;');
  await waitFor(async () => (await cell(app, 99999)) === `${(99999 % 97) * 2} kg`, 'the last line drawn with its result');
  assert.ok(await drawnLines(app) < 1000);

  // In the middle: a click on a line in sight, then keys at its end.
  await app.script('const doc = document.getElementById("doc"); doc.scrollTop = doc.scrollHeight / 2;');
  await frames(app);
  const inSight = await linesInSight(app);
  const { el, i } = inSight[inSight.length >> 1];
  assert.ok(i > 40000 && i < 60000, `line ${i} is in the middle`);
  await el.click();
  await keys(app, Key.END, ' + 1 kg');
  lines[i] += ' + 1 kg';
  await waitFor(async () => (await cell(app, i)) === (i % 10 ? `${(i % 97) * 2 + 1} kg` : ''), 'the changed line\'s result');

  // At the end: the note's end key reaches the last line, which is not drawn before it.
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, '5 + 5');
  lines.push('5 + 5');
  await waitFor(async () => (await cell(app, 100000)) === '10', 'the new last line\'s result');
  assert.ok((await stat(app)).startsWith('100001 Zeilen · 90001 Ergebnisse'), await stat(app));
  await waitFor(() => read(file) === lines.join('\n'), 'both edits in the file', 30000);
});

test('the start and end keys, select all, copy, cut and paste reach the lines that are not drawn', async (t) => {
  const lines = Array.from({ length: 3000 }, (_, i) => (i ? `${i} m` : 'Meter'));
  const app = await launch(t, { prepare: notesFolder([['Meter', lines.join('\n')]]) });
  const file = join(notesOf(app.folders), 'Meter.calc');
  await waitFor(async () => (await stat(app)).startsWith('3000 Zeilen'), 'the note open');
  await app.driver.findElement(By.id('ed')).click();

  // Everything selected and copied: the clipboard holds the whole note.
  await keys(app, Key.chord(Key.CONTROL, 'a'), Key.chord(Key.CONTROL, 'c'));
  await waitFor(async () => (await clipboard(app)) === lines.join('\n'), 'the whole note on the clipboard');

  // From line 10 to the end selected and cut: the file keeps the first ten lines.
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), ...Array(10).fill(Key.ARROW_DOWN), Key.chord(Key.CONTROL, Key.SHIFT, Key.END),
    Key.chord(Key.CONTROL, 'x'));
  await waitFor(() => read(file) === `${lines.slice(0, 10).join('\n')}\n`, 'the cut in the file');
  await waitFor(async () => (await clipboard(app)) === lines.slice(10).join('\n'), 'the cut lines on the clipboard');

  // Pasted back at the end and the note's start selected backwards from there: typing replaces all.
  await keys(app, Key.chord(Key.CONTROL, 'v'));
  await waitFor(() => read(file) === lines.join('\n'), 'the pasted lines in the file');
  await waitFor(async () => (await cell(app, 2999)) === '2.999 m', 'the pasted last line drawn with its result');
  await keys(app, Key.chord(Key.CONTROL, Key.SHIFT, Key.HOME), 'Meter');
  await waitFor(() => read(file) === 'Meter', 'the note replaced by the typed line');
  assert.equal(await stat(app), '1 Zeilen · 0 Ergebnisse · 1 Seite');
});

test('a long note opened from far down another shows its top with results, at the top, while the rest come', async (t) => {
  const first = Array.from({ length: 6000 }, (_, i) => (i ? `${i} kg` : 'Erste')).join('\n');
  const second = Array.from({ length: 12000 }, (_, i) => (i ? `Posten ${i}: ${i} m * 2` : 'Zweite')).join('\n');
  const now = Date.now() / 1000;
  const app = await launch(t, { prepare: notesFolder([['Erste', first, now], ['Zweite', second, now - 60]]) });
  await waitFor(async () => (await stat(app)).startsWith('6000 Zeilen'), 'the first note open');
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, Key.chord(Key.CONTROL, Key.END));
  await waitFor(async () => (await cell(app, 5999)) === '5.999 kg', 'the caret on the first note\'s last line');
  // Whatever the page throws from here on.
  await app.script('window.__errors = []; addEventListener("error", (event) => window.__errors.push(String(event.message)));');
  const row = await app.script(`return [...document.querySelectorAll('#notes .note .open')]
    .find((r) => r.querySelector('.t').textContent === 'Zweite')`);
  await row.click();
  await waitFor(async () => (await stat(app)).startsWith('12000 Zeilen · 11999 Ergebnisse'), 'the second note with all its results');
  assert.deepEqual(await app.script('return window.__errors'), []);
  assert.deepEqual([await cell(app, 1), await cell(app, 2)], ['2 m', '4 m']);
  assert.equal(await app.script('return document.querySelector("#ed > .ln").textContent'), 'Zweite');
  // It opens at its top, not where the caret of the other note was.
  assert.equal(await app.script('return document.getElementById("doc").scrollTop'), 0);
});
