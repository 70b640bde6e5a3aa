// Lines that once showed a plausible result that was not what they said, typed with real keys into
// the real program: powers as results write them, a conversion into a word that is no unit, a
// number in the other notation, prices with the sign first, and a line too long to calculate.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.js';
import { keys, notesOf, read, sheetLines, withNote } from './notes-fixture.js';

// Every line's cell, read as the sheet draws the lines in sight.
const cells = async (app) => (await sheetLines(app, '(line, cell) => cell.textContent')).lines;

// Types each line at the note's end, after a line break, and waits for the results column.
async function typeLines(app, lines, want) {
  for (const line of lines) await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, line);
  let seen;
  await waitFor(async () => JSON.stringify((seen = await cells(app))) === JSON.stringify(want), 'the typed lines\' results')
    .catch(() => assert.deepEqual(seen, want));
}

test('German lines typed show what they say, or say why not', async (t) => {
  const long = 'Lang 1 + ' + '1 + '.repeat(5000) + '1';
  const app = await launch(t, { prepare: withNote('Prüfen', `Prüfen\n${long}`) });
  const tooLong = '⚠ Zeile zu lang zum Berechnen';
  await waitFor(async () => (await cells(app))[1] === tooLong, 'the long line refused');
  await typeLines(app, [
    'f = 50 s⁻¹',
    'f * 2 s',
    '100 km/h in mph',
    'Miete in Berlin 500',
    '2 * 1.25 €',
    'Seite 4.9',
    '- Brot €1,40',
  ], [
    '', tooLong, '50 s⁻¹', '100', '⚠ Zieleinheit „mph“ unbekannt', '500',
    '⚠ „1.25“: Dezimalzeichen ist „,“', '', '1,40 €',
  ]);
  // A key in the long line keeps it refused and reaches the file.
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.ARROW_DOWN, Key.HOME, '0');
  const file = join(notesOf(app.folders), 'Prüfen.calc');
  await waitFor(() => read(file)?.includes(`\n0${long}\n`), 'the key in the long line in the file');
  assert.equal((await cells(app))[1], tooLong);
});

test('English prices with the sign first count in the sum', async (t) => {
  const app = await launch(t, { lang: 'en', prepare: withNote('Budget', 'Budget') });
  await typeLines(app, ['Rent: £950', '- Bread £1.40', 'Sum', 'Phone $25', '100 km/h in mph'], [
    '', '950.00 £', '1.40 £', '951.40 £', '25.00 $', '⚠ Unknown target unit “mph”',
  ]);
});
