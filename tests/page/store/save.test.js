import { test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, hold, requests, sent } from '../fake-host.js';
import { DIR, fresh, notices, settle, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { DEMO } from '../../../src/texts/demo.js';
import { demoNotes, newNote } from '../../../src/store/notes.js';
import { canWrite, flushAll, save, saveSettings, writeNote } from '../../../src/store/save.js';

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
    dir: DIR, name: 'Plan', oldName: 'Plan', text: '# Plan\neins\nzwei', expected: { modified: 1001, size: 11 },
  });
  assert.equal(waited, false, 'saving covers the rewrite');
  assert.ok(note.saving);

  held[1].resolve();
  await waiter;
  assert.deepEqual([note.dirty, note.saving, writes().length], [false, null, 2]);
});

test('a failing write shows one notice, stays dirty and is not repeated by itself', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  fresh({ lang: 'en' });
  const note = open(stored('Plan', 'x', 700));
  note.text = 'neu';
  note.dirty = true;
  answers.write_note = () => {
    throw 'Permission denied (os error 13)';
  };
  await writeNote(note);
  t.mock.timers.tick(5000);
  await settle();
  assert.deepEqual(notices, ['Saving failed: Permission denied (os error 13)']);
  assert.deepEqual([note.file, note.mtime, note.dirty, note.saving], ['Plan', 700, true, null]);
  assert.equal(writes().length, 1);

  assert.equal(await flushAll(), false);
  assert.equal(writes().length, 2, 'the flush writes it again');
  assert.equal(notices.length, 2);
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
    dir: DIR, name: 'Plan 2026', oldName: 'Plan', text: '# Plan 2026', expected: { modified: 500, size: 6 },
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
  assert.equal(await flushAll(), false);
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
