import { test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, hold, requests, sent } from '../fake-host.js';
import { DIR, fresh, notices, settle, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { DEMO } from '../../../src/texts/demo.js';
import { demoNotes, newNote } from '../../../src/store/notes.js';
import { canWrite, flushAll, save, saveProblem, saveSettings, writeNote } from '../../../src/store/save.js';
import { RETRY_MS } from '../../../src/store/schedule.js';
import { on } from '../../../src/store/events.js';
import { fnv1a } from '../../../src/store/hash.js';

const { state } = context;

const activeFiles = () => sent('save_settings').map((r) => JSON.parse(r.args.json).activeFile);
const writes = () => sent('write_note').map((r) => r.args);

function open(...notes) {
  state.notes = notes;
  state.active = notes[0].id;
  return notes[0];
}

test('first start: settings, then the demo files, then settings with the open file', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  fresh();
  state.lang = 'de';
  open(...demoNotes());
  save();
  t.mock.timers.tick(599);
  assert.deepEqual(requests, []);
  t.mock.timers.tick(1);
  await settle();
  assert.deepEqual(
    sent().map((r) => r.cmd),
    ['save_settings', 'write_note', 'write_note', 'save_settings'],
  );
  assert.deepEqual(activeFiles(), [undefined, 'Linie 3 – Taktung Frühschicht']);
  assert.deepEqual(writes(), [
    { dir: DIR, name: 'Linie 3 – Taktung Frühschicht', oldName: null, text: DEMO.de, expected: null },
    {
      dir: DIR, name: 'Line 3 – Cycle time, early shift', oldName: null, text: state.notes[1].text, expected: null,
    },
  ]);
  assert.equal(sent('save_settings')[1].args.json, `{
  "dec": "auto",
  "theme": "auto",
  "lang": "de",
  "rates": null,
  "notesDir": "${DIR}",
  "activeFile": "Linie 3 – Taktung Frühschicht"
}`);
  for (const note of state.notes) assert.ok(!note.dirty && note.file && note.mtime > 1000);
});

test('a burst of saves gives one run 600 ms after the last; save(true) runs at once', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  fresh();
  const note = open(stored('Plan', '# Plan'));
  for (let i = 0; i < 5; i++) {
    note.text += `\n${i}`;
    note.dirty = true;
    save();
    t.mock.timers.tick(400);
  }
  assert.deepEqual(requests, []);
  t.mock.timers.tick(200);
  await settle();
  assert.deepEqual(sent().map((r) => r.cmd), ['save_settings', 'write_note']);
  assert.equal(writes()[0].text, '# Plan\n0\n1\n2\n3\n4');

  save();
  save(true);
  await settle();
  t.mock.timers.tick(1000);
  await settle();
  assert.deepEqual(sent().map((r) => r.cmd), ['save_settings', 'write_note', 'save_settings'],
    'the run at once cancels the pending one, and clean notes are not written');
});

test('typing during a write leaves the note dirty and writes the new text at once', async () => {
  fresh();
  const note = open(newNote('# Plan\neins'));
  const held = hold('write_note');
  const first = writeNote(note);
  assert.equal(note.saving, first);
  note.text += '\nzwei';
  // A save run during the write starts no second write of the note.
  save(true);
  assert.equal(writeNote(note), first);
  assert.equal(writes().length, 1);

  let waited = false;
  const waiter = note.saving.then(() => {
    waited = true;
  });
  held[0].resolve();
  await settle();
  assert.equal(note.file, 'Plan');
  assert.equal(note.dirty, true);
  assert.deepEqual(writes()[1], {
    dir: DIR, name: 'Plan', oldName: 'Plan', text: '# Plan\neins\nzwei', expected: { modified: 1001, size: 11, hash: fnv1a('# Plan\neins') },
  });
  assert.equal(waited, false, 'saving covers the rewrite');
  assert.ok(note.saving);

  held[1].resolve();
  await waiter;
  assert.deepEqual([note.dirty, note.saving, writes().length], [false, null, 2]);
});

test('a failing write is told once, shown while it lasts, and retried until it goes through', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  fresh({ lang: 'en' });
  const states = [];
  on('change', ({ kind }) => {
    if (kind === 'save') states.push(saveProblem());
  });
  const note = open(stored('Plan', 'x', 700));
  note.text = 'neu';
  note.dirty = true;
  let failing = true;
  const writeAnswer = answers.write_note;
  answers.write_note = (args) => {
    if (failing) throw 'Permission denied (os error 13)';
    return writeAnswer(args);
  };
  await writeNote(note);
  assert.deepEqual(notices, ['Saving failed: Permission denied (os error 13)']);
  assert.deepEqual([note.file, note.mtime, note.dirty, note.saving], ['Plan', 700, true, null]);
  assert.equal(saveProblem(), 'Permission denied (os error 13)');
  assert.equal(await flushAll(), false);
  assert.equal(writes().length, 2, 'the flush writes it again');

  for (const expected of [3, 4]) {
    t.mock.timers.tick(RETRY_MS - 1);
    await settle();
    assert.equal(writes().length, expected - 1);
    t.mock.timers.tick(1);
    await settle();
    assert.equal(writes().length, expected, 'retried every few seconds');
  }
  assert.equal(notices.length, 1, 'a failure that goes on is not told again');

  failing = false;
  t.mock.timers.tick(RETRY_MS);
  await settle();
  assert.equal(writes().length, 5);
  assert.deepEqual([note.file, note.dirty, saveProblem()], ['neu', false, null]);
  assert.deepEqual(notices.slice(1), ['All changes are saved now']);
  assert.equal(states.at(-1), null);
  assert.ok(states.slice(0, -1).every((problem) => problem !== null));
  t.mock.timers.tick(RETRY_MS * 3);
  await settle();
  assert.equal(writes().length, 5, 'no retries once it is written');
  assert.equal(await flushAll(), true);
});

test('the save run comes 600 ms after the last change, yet at most 2 s after the first', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  fresh();
  const note = open(stored('Plan', '# Plan'));
  const type = (key) => {
    note.text += key;
    note.dirty = true;
    save();
  };
  // Steady typing, a key every 250 ms: runs at 2 s and 4 s, each with the text typed so far.
  for (let i = 0; i < 17; i++) {
    type(String(i % 10));
    t.mock.timers.tick(250);
    await settle();
  }
  assert.deepEqual(writes().map((w) => w.text.length), ['# Plan'.length + 8, '# Plan'.length + 16]);
  // Then a pause: the rest 600 ms after the last key.
  t.mock.timers.tick(350);
  await settle();
  assert.deepEqual(writes().map((w) => w.text), [
    '# Plan01234567', '# Plan0123456789012345', '# Plan01234567890123456',
  ]);
  assert.equal(note.dirty, false);
});

test('renaming the open note writes the settings again; letter case alone does not', async () => {
  fresh();
  const note = open(stored('Plan', '# Plan'), stored('Other', 'o'));
  const other = state.notes[1];

  note.text = '# Plan 2026';
  note.dirty = true;
  await writeNote(note);
  await settle();
  assert.deepEqual(writes()[0], {
    dir: DIR, name: 'Plan 2026', oldName: 'Plan', text: '# Plan 2026', expected: { modified: 500, size: 6, hash: fnv1a('# Plan') },
  });
  assert.equal(note.file, 'Plan 2026');
  assert.deepEqual(activeFiles(), ['Plan 2026']);

  note.text = '# PLAN 2026';
  note.dirty = true;
  await writeNote(note);
  await settle();
  assert.equal(note.file, 'Plan 2026', 'the host kept the name');
  assert.deepEqual(activeFiles(), ['Plan 2026']);

  // Renaming a note that is not open changes no setting.
  other.text = '# Anders';
  other.dirty = true;
  await writeNote(other);
  await settle();
  assert.equal(other.file, 'Anders');
  assert.deepEqual(activeFiles(), ['Plan 2026']);
});

test('without a notes folder nothing is written and the notes stay dirty', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  fresh({ notesDir: '' });
  open(...demoNotes());
  assert.equal(canWrite(), false);
  save();
  t.mock.timers.tick(600);
  save(true);
  await saveSettings();
  await writeNote(state.notes[0]);
  assert.equal(await flushAll(), false, 'changes without a folder are not written');
  await settle();
  assert.deepEqual(requests, []);
  assert.ok(state.notes.every((n) => n.dirty));
});

test('the flush: settings first, then each running write and every dirty note', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  fresh();
  const a = open(stored('A', '# A'), stored('B', '# B'), stored('C', '# C'));
  const [, b, c] = state.notes;
  a.text = '# A1';
  a.dirty = true;
  c.text = '# C1';
  c.dirty = true;
  save();
  const held = hold('write_note');
  writeNote(a);
  a.text = '# A2';

  let result;
  const flushing = flushAll().then((r) => {
    result = r;
  });
  t.mock.timers.tick(600);
  await settle();
  assert.deepEqual(sent().map((r) => r.cmd), ['write_note', 'save_settings'], 'no save run');
  held[0].resolve();
  await settle();
  held[1].resolve();
  await settle();
  assert.equal(result, undefined, 'still writing C');
  held[2].resolve();
  await flushing;
  assert.equal(result, true);
  assert.deepEqual(writes().map((w) => w.text), ['# A1', '# A2', '# C1']);
  assert.ok(!b.dirty && b.mtime === 500);
});

test('a failing settings write shows its notice and the save goes on', async () => {
  fresh();
  const note = open(newNote('# Neu'));
  answers.save_settings = () => {
    throw 'No space left on device (os error 28)';
  };
  await saveSettings();
  assert.deepEqual(notices, ['Speichern fehlgeschlagen: No space left on device (os error 28)']);
  assert.equal(await flushAll(), true);
  assert.equal(note.file, 'Neu');
});
