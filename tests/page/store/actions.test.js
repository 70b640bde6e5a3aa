import { mock, test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, hold, sent } from '../fake-host.js';
import { DIR, editTo, fresh, notices, settle, stored } from './setup.js';
import { context } from '../../../src/context.js';
import {
  allResults, canRedo, canUndo, changeSetting, chooseFolder, cycleTheme, deleteNote, listEdit, openFromList,
  openNote, placeCaret, redo, reloadOpen, replaceRange, setDecimals, setQuery, switchLang, takeSelection, undo,
} from '../../../src/store/actions.js';
import { tabEdit, toggleEdit } from '../../../src/edit/lists.js';
import { on } from '../../../src/store/events.js';
import { withResults } from '../../../src/store/export.js';
import { evaluate } from '../../../src/engine/evaluate.js';
import { I18N } from '../../../src/texts/texts.js';

const { state } = context;
const SAVE_DELAY_MS = 600;

const changes = [];
on('change', (change) => changes.push(change));
const kinds = () => changes.map((change) => change.kind);
const lastChange = () => changes[changes.length - 1];

// The save runs wait for the test's clock.
mock.timers.enable({ apis: ['setTimeout'] });

// A page holding `notes` with `open` opened at `caret`, after the last test's save runs ended.
async function page(notes, { lang, open = notes[0].id, caret = 0 } = {}) {
  mock.timers.runAll();
  await settle();
  fresh({ lang });
  state.notes = notes;
  openNote(open, caret);
  changes.length = 0;
}

// Lets the debounced save run go, and what it sends be answered.
async function saveRun() {
  mock.timers.tick(SAVE_DELAY_MS);
  await settle();
}

const written = () => sent('write_note').map((r) => [r.args.name, r.args.text]);
const savedSettings = () => sent('save_settings').map((r) => JSON.parse(r.args.json));
const results = () => context.last.lines.map((r) => r?.text ?? null);

test('opening a note puts its text, the caret and its results in the state, with a history of its own', async () => {
  for (const caret of [0, 6]) {
    await page([stored('Plan', 'Plan\n2 + 3'), stored('Alt', 'Alt\n4 * 5')]);
    editTo({ text: 'Plan\n2 + 4', sel: { s: 10, e: 10 }, kind: 'edit' });
    changes.length = 0;
    openNote('id-Alt', caret);
    assert.deepEqual([state.active, context.text, context.sel], ['id-Alt', 'Alt\n4 * 5', { s: caret, e: caret }]);
    assert.deepEqual(results(), [null, '20']);
    assert.deepEqual(changes, [{ kind: 'open', lines: true, sel: true, list: 'now' }]);
    assert.deepEqual([canUndo(), canRedo()], [false, false]);
    await saveRun();
    assert.deepEqual(written(), [['Plan', 'Plan\n2 + 4']]);
    assert.equal(savedSettings().at(-1).activeFile, 'Alt');
  }
});

test('a long note opens with the results of its top, the rest coming after; an edit or a copy takes them all first', async () => {
  const long = ['Lang', ...Array.from({ length: 12000 }, (_, i) => `${i} kg + 1 kg`), 'Summe'].join('\n');
  const whole = evaluate(long).lines.map((r) => r?.text ?? null);
  const first = (n) => context.last.lines.slice(0, n).map((r) => r?.text ?? null);
  for (const then of ['timers', 'edit', 'copy']) {
    await page([stored('Kurz', 'Kurz'), stored('Lang', long)]);
    openNote('id-Lang');
    assert.equal(context.last.partial, true, then);
    assert.ok(context.last.lines.length < 12002 && context.last.lines.length >= 100, then);
    assert.deepEqual(first(100), whole.slice(0, 100), then);
    if (then === 'timers') {
      mock.timers.runAll();
      assert.equal(lastChange().kind, 'results');
      assert.deepEqual(results(), whole);
      assert.equal(context.last.partial, undefined);
    } else if (then === 'edit') {
      editTo({ text: `${long}\n1 kg`, sel: { s: long.length + 5, e: long.length + 5 }, kind: 'typing' });
      assert.deepEqual(results(), [...whole, '1 kg']);
      mock.timers.runAll();
      assert.notEqual(lastChange().kind, 'results', 'the parts left are dropped');
    } else {
      assert.deepEqual(allResults().lines.map((r) => r?.text ?? null), whole);
    }
  }
  // Another note opened meanwhile drops the parts of the first.
  await page([stored('Kurz', 'Kurz\n2 + 2'), stored('Lang', long)]);
  openNote('id-Lang');
  openNote('id-Kurz');
  mock.timers.runAll();
  assert.deepEqual(results(), [null, '4']);
});

test('from the note list, a search opens the note at its first hit', async () => {
  const CASES = [
    // [query, selection, kind]
    ['', { s: 0, e: 0 }, 'open'],
    ['preis', { s: 7, e: 12 }, 'find'],
    ['menge preis', { s: 7, e: 12 }, 'find'],
    ['fehlt', { s: 0, e: 0 }, 'open'],
  ];
  for (const [query, sel, kind] of CASES) {
    await page([stored('Offen', 'Offen'), stored('Plan', 'Plan\n= Preis 3 €\nMenge 2')]);
    setQuery(query);
    openFromList('id-Plan');
    assert.deepEqual([context.sel, lastChange().kind], [sel, kind], query);
  }
});

test('an edit writes the text, the selection and the results, and the note is saved after a pause', async () => {
  await page([stored('Plan', 'Plan\n2 + 3')]);
  editTo({ text: 'Plan\n2 + 30', sel: { s: 11, e: 11 }, kind: 'typing' });
  assert.deepEqual([context.text, context.sel, results()], ['Plan\n2 + 30', { s: 11, e: 11 }, [null, '32']]);
  assert.deepEqual(changes, [{ kind: 'edit', lines: true, sel: true, list: 'later' }]);
  assert.deepEqual([state.notes[0].text, state.notes[0].dirty], ['Plan\n2 + 30', true]);
  // Copy and export read the results without any view having drawn them.
  assert.equal(withResults(context.text, context.last), 'Plan\n2 + 30   = 32\n');
  assert.deepEqual(written(), []);
  await saveRun();
  assert.deepEqual(written(), [['Plan', 'Plan\n2 + 30']]);

  // Only the selection: the note and the list stay.
  changes.length = 0;
  editTo({ text: context.text, sel: { s: 2, e: 4 }, kind: 'edit' });
  assert.deepEqual(changes, [{ kind: 'edit', lines: false, sel: true, list: null }]);
});

test('an edit that renumbering takes back leaves the note as it was, and its lines are drawn again', async () => {
  await page([stored('Liste', '1. a\n2. b')]);
  changes.length = 0;
  editTo({ text: '1. a\n1. b', sel: { s: 6, e: 6 }, kind: 'typing' });
  assert.deepEqual([context.text, changes], ['1. a\n2. b', [{ kind: 'edit', lines: true, sel: true, list: null }]]);
});

test('no edit makes the note too large to open again: each is refused and told', async () => {
  await page([stored('Plan', 'Plan\n')]);
  const big = 'ä'.repeat(1_999_997); // 3,999,994 bytes, with "Plan\n" 3,999,999
  replaceRange(5, 5, big);
  assert.equal(context.text.length, 5 + big.length, 'up to the limit it goes in');
  replaceRange(0, 0, 'xy');
  // Typed at the end, one key fits and the next does not, whichever way it comes.
  const end = context.text.length;
  editTo({ text: `${context.text}a`, sel: { s: end + 1, e: end + 1 }, kind: 'typing' });
  editTo({ text: `${context.text}b`, sel: { s: end + 2, e: end + 2 }, kind: 'typing' });
  listEdit(() => ({ a: end + 1, b: end + 1, str: '\n', cs: end + 2, ce: end + 2 }), { s: end + 1, e: end + 1 });
  assert.equal(context.text, `Plan\n${big}a`);
  assert.deepEqual(context.sel, { s: end + 1, e: end + 1 });
  assert.deepEqual(notices, Array(3).fill('Zu groß für eine Notiz (höchstens 4,0 MB) – nicht eingefügt'));
  assert.equal(lastChange().kind, 'edit', 'the editor draws the note again over a refused change');
  // Taking text out is never refused, nor a replacement no longer than what it replaces.
  replaceRange(0, 2, 'PL');
  replaceRange(0, 4, '');
  assert.equal(context.text, `\n${big}a`);
  await saveRun();
  assert.ok(written().every(([, text]) => Buffer.byteLength(text) <= 4_000_000));
});

test('a NUL put into a note comes in as U+FFFD, so its file stays text', async () => {
  await page([stored('Plan', 'Plan\n')]);
  replaceRange(5, 5, 'a\0b\0');
  assert.equal(context.text, 'Plan\na\uFFFDb\uFFFD');
  assert.equal(lastChange().lines, true, 'the editor draws the line again over the NUL it shows');
  await saveRun();
  assert.deepEqual(written(), [['Plan', 'Plan\na\uFFFDb\uFFFD']]);
});

test('a note with CRLF line ends counts two bytes for each line end', async () => {
  await page([{ ...stored('Zeilen', 'Zeilen'), eol: '\r\n' }]);
  const lines = `\n${'a'.repeat(998)}`.repeat(3999) + 'a'.repeat(993); // 3,999,993 bytes as CRLF
  replaceRange(6, 6, lines);
  const end = context.text.length;
  replaceRange(end, end, '\n');
  replaceRange(end, end, 'b');
  assert.equal(context.text, `Zeilen${lines}b`, 'a line end takes two bytes, a letter one');
  assert.equal(notices.length, 1);
});

test('edits renumber numbered lists and move the selection with them', async () => {
  const CASES = [
    // [text, selection, expected text, expected selection]
    ['1. a\n1. b', { s: 9, e: 9 }, '1. a\n2. b', { s: 9, e: 9 }],
    ['9. a\n1. b\n1. c', { s: 14, e: 14 }, '9. a\n10. b\n11. c', { s: 16, e: 16 }],
    ['x\n3) a\n1) b', { s: 0, e: 11 }, 'x\n3) a\n4) b', { s: 0, e: 11 }],
  ];
  for (const [text, sel, expected, expectedSel] of CASES) {
    await page([stored('Liste', '')]);
    editTo({ text, sel, kind: 'edit' });
    assert.deepEqual([context.text, context.sel], [expected, expectedSel], text);
  }
});

test('undo and redo replay the steps; typing in a row is one step, other edits a step each', async () => {
  await page([stored('Plan', 'Plan')], { caret: 4 });
  editTo({ text: 'Plan 1', sel: { s: 6, e: 6 }, kind: 'typing' });
  editTo({ text: 'Plan 12', sel: { s: 7, e: 7 }, kind: 'typing' });
  replaceRange(0, 4, 'Liste', undefined, undefined, { s: 0, e: 4 });
  assert.equal(context.text, 'Liste 12');
  const STEPS = [
    // [action, text, selection, can undo, can redo]
    [undo, 'Plan 12', { s: 0, e: 4 }, true, true],
    [undo, 'Plan', { s: 4, e: 4 }, false, true],
    [undo, 'Plan', { s: 4, e: 4 }, false, true],
    [redo, 'Plan 12', { s: 7, e: 7 }, true, true],
    [redo, 'Liste 12', { s: 5, e: 5 }, true, false],
    [redo, 'Liste 12', { s: 5, e: 5 }, true, false],
  ];
  for (const [action, text, sel, undoable, redoable] of STEPS) {
    changes.length = 0;
    const before = context.text;
    action();
    const name = `${action.name} to ${text}`;
    assert.deepEqual([context.text, context.sel, canUndo(), canRedo()], [text, sel, undoable, redoable], name);
    assert.equal(state.notes[0].text, text, name);
    assert.deepEqual(kinds(), before === text && changes.length === 0 ? [] : ['undo'], name);
  }
  assert.deepEqual(results(), ['12']);

  // A new edit after an undo drops what could be redone.
  undo();
  editTo({ text: 'Plan 12!', sel: { s: 8, e: 8 }, kind: 'edit' });
  assert.deepEqual([canUndo(), canRedo()], [true, false]);
});

test('list edits at a selection; one with nothing to do changes nothing', async () => {
  await page([stored('Liste', 'Liste\n- Brot')]);
  listEdit(toggleEdit, { s: 8, e: 8 });
  assert.deepEqual([context.text, context.sel], ['Liste\n- [ ] Brot', { s: 12, e: 12 }]);
  listEdit(toggleEdit, { s: 12, e: 12 });
  assert.equal(context.text, 'Liste\n- [x] Brot');
  changes.length = 0;
  listEdit(tabEdit, { s: 2, e: 2 }, true);
  assert.deepEqual([context.text, changes], ['Liste\n- [x] Brot', []]);
  undo();
  assert.equal(context.text, 'Liste\n- [ ] Brot');
});

test('the selection: taken from the editor, or placed into it', async () => {
  await page([stored('Plan', 'Plan\n2 + 3')]);
  takeSelection({ s: 1, e: 3 });
  placeCaret(9);
  assert.deepEqual(context.sel, { s: 9, e: 9 });
  // The selection taken from the editor is there already: only the one placed is drawn.
  assert.deepEqual(changes.map((c) => [c.kind, c.lines, c.sel]), [['select', false, false], ['caret', false, true]]);
});

test('a reload from outside keeps the caret as far as the new text goes and starts a new history', async () => {
  for (const [caret, text, expected] of [[4, 'Plan\nneu', 4], [9, 'Pl', 2]]) {
    await page([stored('Plan', 'Plan\n2 + 3')], { caret });
    editTo({ text: 'Plan\n2 + 4', sel: { s: caret, e: caret }, kind: 'edit' });
    changes.length = 0;
    reloadOpen(text);
    assert.deepEqual([context.text, context.sel, canUndo()], [text, { s: expected, e: expected }, false]);
    assert.deepEqual(changes, [{ kind: 'reload', lines: true, sel: true, list: null }]);
  }
});

test('deleting a note asks first, moves its file to the trash and opens the open note, or the next, from its start', async () => {
  const CASES = [
    // [notes, the one deleted, answer, files left, open note, change]
    [['A', 'B'], 'A', true, ['B'], 'B', 'open'],
    [['A', 'B'], 'B', true, ['A'], 'A', 'open'],
    [['A', 'B'], 'A', false, ['A', 'B'], 'A', null],
  ];
  for (const [files, gone, yes, left, open, kind] of CASES) {
    await page(files.map((name) => stored(name, `${name}\n1 + 1`)));
    placeCaret(3);
    changes.length = 0;
    answers['dialog.ask'] = () => yes;
    await deleteNote(state.notes.find((note) => note.file === gone));
    await settle();
    const name = `${gone} of ${files}, ${yes}`;
    assert.deepEqual(state.notes.map((note) => note.file), left, name);
    assert.equal(state.active, `id-${open}`, name);
    assert.deepEqual(sent('dialog.ask')[0].args.message, `Notiz „${gone}“ löschen?\n\nDie Datei wird in den Unterordner „.papierkorb“ verschoben.`);
    assert.deepEqual(sent('delete_note').map((r) => r.args.name), yes ? [gone] : [], name);
    assert.deepEqual(kinds(), kind ? [kind] : [], name);
    // The settings name the open note at once.
    assert.equal(sent('save_settings').length > 0, yes, name);
    assert.deepEqual(context.sel, yes ? { s: 0, e: 0 } : { s: 3, e: 3 }, name);
  }
});

test('deleting the last note leaves a blank one open', async () => {
  await page([stored('A', 'A')]);
  answers['dialog.ask'] = () => true;
  await deleteNote(state.notes[0]);
  assert.deepEqual(state.notes.map((note) => [note.text, note.dirty]), [['# Neue Notiz\n\n', true]]);
  assert.deepEqual([context.text, context.sel], ['# Neue Notiz\n\n', { s: 0, e: 0 }]);
});

test('a delete waits for a running write and then drops the changes, so nothing writes the file back', async () => {
  await page([stored('A', 'A'), stored('B', 'B')]);
  answers['dialog.ask'] = () => true;
  editTo({ text: 'A neu', sel: { s: 5, e: 5 }, kind: 'typing' });
  const gates = hold('write_note');
  await saveRun();
  assert.deepEqual(written(), [['A neu', 'A neu']]);
  const deleting = deleteNote(state.notes[0]);
  await settle();
  assert.deepEqual(sent('delete_note'), [], 'the write runs first');
  gates[0].resolve();
  await deleting;
  assert.deepEqual(sent('delete_note').map((r) => r.args.name), ['A neu']);
  await saveRun();
  assert.deepEqual(written(), [['A neu', 'A neu']], 'no second write');
  assert.deepEqual(state.notes.map((note) => note.file), ['B']);
});

test('a failed move to the trash keeps the note with its changes, and says why', async () => {
  for (const dirty of [false, true]) {
    await page([{ ...stored('A', 'A\nneu'), dirty }, stored('B', 'B')]);
    answers['dialog.ask'] = () => true;
    answers.delete_note = () => {
      throw 'Permission denied (os error 13)';
    };
    await deleteNote(state.notes[0]);
    assert.deepEqual(state.notes.map((note) => [note.file, note.dirty]), [['A', dirty], ['B', false]], String(dirty));
    assert.deepEqual(notices, ['Speichern fehlgeschlagen: Permission denied (os error 13)']);
    assert.deepEqual([state.active, kinds()], ['id-A', []]);
    await saveRun();
    assert.deepEqual(written(), dirty ? [['A', 'A\nneu']] : []);
  }
});

test('switching the language asks in the new language whether to convert, then switches', async () => {
  const CASES = [
    // [answer, open note's text, other note's text, results]
    [true, 'Preis\n2.5 * 2\n1,200 + 1', 'Alt 1.5', [null, '5', '1,201']],
    [false, 'Preis\n2,5 * 2\n1.200 + 1', 'Alt 1,5', [null, null, '2.2']],
    ['fails', 'Preis\n2,5 * 2\n1.200 + 1', 'Alt 1,5', [null, null, '2.2']],
  ];
  for (const [answer, text, other, shown] of CASES) {
    await page([stored('Preis', 'Preis\n2,5 * 2\n1.200 + 1'), stored('Alt', 'Alt 1,5')], { caret: 30 });
    answers['dialog.ask'] = () => {
      if (answer === 'fails') throw 'no dialog';
      return answer;
    };
    await switchLang('en');
    const name = String(answer);
    assert.equal(sent('dialog.ask')[0].args.message, I18N.en.convAsk, name);
    assert.deepEqual([context.lang, state.lang], ['en', 'en'], name);
    assert.deepEqual(state.notes.map((note) => [note.text, note.dirty]), [
      [text, answer === true],
      [other, answer === true],
    ], name);
    assert.deepEqual([context.text, context.sel, results(), canUndo()], [text, { s: 23, e: 23 }, shown, false], name);
    assert.equal(savedSettings()[0].lang, 'en', 'the settings are written at once');
    assert.deepEqual(kinds(), ['lang'], name);
    assert.equal(notices.at(-1), 'Language: English', name);
  }
});

test('switching to the language in force asks nothing and changes nothing', async () => {
  await page([stored('Plan', 'Plan')]);
  await switchLang('de');
  assert.deepEqual([sent(), changes, notices], [[], [], []]);
});

test('decimals and theme: the state takes the value in force, and only decimals change results', async () => {
  await page([stored('Plan', 'Plan\n10 / 3')]);
  const CASES = [
    // [action, state.dec, state.theme, result, results changed]
    [() => setDecimals('3'), '3', 'auto', '3,333', true],
    [() => setDecimals(0), '0', 'auto', '3', true],
    [() => setDecimals('9'), 'auto', 'auto', '3,33', true],
    [cycleTheme, 'auto', 'light', '3,33', false],
    [cycleTheme, 'auto', 'dark', '3,33', false],
    [cycleTheme, 'auto', 'auto', '3,33', false],
  ];
  for (const [action, dec, theme, result, lines] of CASES) {
    changes.length = 0;
    action();
    assert.deepEqual([state.dec, state.theme, results()[1], changes], [dec, theme, result, [
      { kind: 'setting', lines, sel: true, list: null },
    ]], `${dec} ${theme}`);
  }
  assert.deepEqual(notices, ['Design: Hell', 'Design: Dunkel', 'Design: Auto']);
  await saveRun();
  assert.deepEqual(savedSettings().map((s) => [s.dec, s.theme]), [['auto', 'auto']]);
});

test('new rates take effect in the results and are written at once', async () => {
  await page([stored('Plan', 'Plan\n10 USD in €')]);
  assert.equal(context.last.lines[1].err !== undefined, true);
  changeSetting('rates', { date: '2025-12-19', fetched: 1, eur: { USD: 0.5 } }, { now: true });
  assert.deepEqual(results()[1], '5,00 €');
  assert.deepEqual(savedSettings()[0].rates.eur, { USD: 0.5 });
});

const NEW_DIR = '/home/ann/Neu';

test('choosing a folder flushes into the old one, then loads the new one', async () => {
  const note = { ...stored('Plan', 'Plan\nneu'), dirty: true };
  await page([note], { lang: 'en' });
  answers['dialog.open'] = () => [NEW_DIR];
  answers.list_notes = ({ dir }) => (dir === NEW_DIR ? [{ name: 'Dort', text: 'Dort', modified: 700 }] : []);
  await chooseFolder();
  assert.deepEqual(sent('dialog.open')[0].args, {
    directory: true, multiple: false, defaultPath: DIR, title: 'Choose notes folder …',
  });
  assert.deepEqual(
    sent().filter((r) => r.cmd !== 'dialog.open').map((r) => [r.cmd, r.args.dir ?? JSON.parse(r.args.json).notesDir]),
    [['save_settings', DIR], ['write_note', DIR], ['list_notes', NEW_DIR], ['save_settings', NEW_DIR]],
  );
  assert.equal(context.notesDir, NEW_DIR);
  assert.deepEqual(state.notes.map((n) => n.file), ['Dort']);
  assert.equal(state.active, state.notes[0].id);
  assert.deepEqual(JSON.parse(sent('save_settings')[1].args.json).activeFile, 'Dort');
  assert.deepEqual(kinds(), ['folder']);
  assert.deepEqual(notices, [`Notes folder: ${NEW_DIR}`]);
});

test('an empty new folder gets the demo notes; a cancelled dialog changes nothing', async () => {
  await page([stored('Plan', 'Plan')]);
  answers['dialog.open'] = () => NEW_DIR;
  await chooseFolder();
  assert.deepEqual(state.notes.map((n) => [n.file, n.dirty]), [[undefined, true], [undefined, true]]);
  assert.equal(state.notes[0].text.startsWith('# Linie 3'), true);

  for (const cancelled of [null, []]) {
    await page([stored('Plan', 'Plan')]);
    answers['dialog.open'] = () => cancelled;
    await chooseFolder();
    assert.deepEqual(sent().map((r) => r.cmd), ['dialog.open']);
    assert.deepEqual([context.notesDir, kinds(), notices], [DIR, [], []]);
  }
});

test('a flush that leaves a note unwritten keeps the folder and the notes', async () => {
  const note = { ...stored('Plan', 'Plan\nneu'), dirty: true };
  await page([note]);
  answers['dialog.open'] = () => NEW_DIR;
  answers.write_note = () => {
    throw 'Read-only file system (os error 30)';
  };
  await chooseFolder();
  assert.equal(context.notesDir, DIR);
  assert.deepEqual([state.notes, note.text, note.dirty], [[note], 'Plan\nneu', true]);
  assert.deepEqual(sent('list_notes'), []);
  assert.deepEqual(kinds(), ['save'], 'the status line tells of the failed write, nothing else changed');
  assert.deepEqual(notices, ['Speichern fehlgeschlagen: Read-only file system (os error 30)']);
});

test("without a folder to write to, the chosen folder takes the page's notes first", async () => {
  await page([{ id: 'demo', text: 'Demo', updated: 1, dirty: true }]);
  context.notesDir = '';
  answers['dialog.open'] = () => NEW_DIR;
  answers.list_notes = () => [{ name: 'Demo', text: 'Demo', modified: 700 }];
  await chooseFolder();
  assert.deepEqual(
    sent().filter((r) => r.cmd === 'write_note' || r.cmd === 'list_notes').map((r) => [r.cmd, r.args.dir, r.args.text]),
    [['write_note', NEW_DIR, 'Demo'], ['list_notes', NEW_DIR, undefined]],
  );
  assert.deepEqual([context.notesDir, state.notes.map((n) => n.file)], [NEW_DIR, ['Demo']]);
});

