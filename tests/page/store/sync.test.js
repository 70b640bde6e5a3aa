import { test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, deferred, hold, sent } from '../fake-host.js';
import { DIR, fresh, notices, settle, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { on } from '../../../src/store/events.js';
import { writeNote } from '../../../src/store/save.js';
import { decide, isStale, poll, seenOf } from '../../../src/store/sync.js';

const { state } = context;

// The changes the poll tells, by kind; a reload with the caret it leaves.
const events = [];
on('change', ({ kind }) => events.push(kind === 'reload' ? [kind, context.sel.s] : kind));

// A page holding `notes`, the first one open, and a folder answering `listing` and `files`.
function page(notes, { listing = [], files = {}, lang } = {}) {
  fresh({ lang });
  events.length = 0;
  state.notes = notes;
  state.active = notes[0].id;
  context.text = notes[0].text;
  context.sel = { s: 0, e: 0 };
  answers.list_meta = () => listing;
  answers.read_note = ({ name }) => {
    if (!(name in files)) throw 'No such file or directory (os error 2)';
    return { name, ...files[name] };
  };
}

const reads = () => sent('read_note').map((r) => r.args.name);
const entry = (name, modified) => ({ name, modified });

// The note under test beside an open one that nothing touches.
const OPEN = () => stored('Offen', 'Offen', 500);
const STATES = {
  clean: () => stored('Plan', '# Plan\nalt', 1000),
  dirty: () => ({ ...stored('Plan', '# Plan\nmeins', 1000), dirty: true }),
  saving: () => ({ ...stored('Plan', '# Plan\nalt', 1000), saving: new Promise(() => {}) }),
  'no file': () => ({ id: 'neu', text: '# Plan\nneu', updated: 1000, dirty: true }),
};
const ENTRIES = {
  missing: [],
  same: [entry('Plan', 1000)],
  '1 ms later': [entry('Plan', 1001)],
  '2 ms later': [entry('Plan', 1002)],
  'case-only name': [entry('plan', 1000)],
};

// Per state, per entry: the decision, then what the poll leaves of the note, whether it read
// the file, and the notice it showed.
const untouched = (step) => ({ step, note: 'as it was', read: false, notice: null });
const TABLE = {
  clean: {
    missing: { step: 'drop', note: 'gone', read: false, notice: null },
    same: untouched('none'),
    '1 ms later': untouched('none'),
    '2 ms later': { step: 'reload', note: { text: 'draußen', mtime: 1002, updated: 1002 }, read: true, notice: null },
    'case-only name': { step: 'none', note: { file: 'plan' }, read: false, notice: null },
  },
  dirty: {
    missing: untouched('keep'),
    same: untouched('none'),
    '1 ms later': untouched('none'),
    '2 ms later': {
      step: 'conflict',
      note: { mtime: 1002 },
      read: false,
      notice: '„Plan“ wurde gleichzeitig außerhalb geändert – deine Version wird gespeichert',
    },
    'case-only name': { step: 'none', note: { file: 'plan' }, read: false, notice: null },
  },
  saving: Object.fromEntries(Object.keys(ENTRIES).map((name) => [name, untouched('skip')])),
  'no file': Object.fromEntries(Object.keys(ENTRIES).map((name) => [name, untouched('skip')])),
};

test('the poll decides each note by its listed entry', async () => {
  for (const [stateName, make] of Object.entries(STATES)) {
    for (const [entryName, listed] of Object.entries(ENTRIES)) {
      const expected = TABLE[stateName][entryName];
      const label = `${stateName} × ${entryName}`;
      const note = make();
      const before = { ...note };
      assert.equal(decide(note, listed[0], { open: false, stale: isStale(note, seenOf(note)) }), expected.step, label);

      const files = Object.fromEntries(listed.map((e) => [e.name, { text: 'draußen', modified: e.modified }]));
      page([OPEN(), note], { listing: [entry('Offen', 500), ...listed], files });
      await poll();
      const kept = state.notes.find((n) => n.id === note.id);
      if (expected.note === 'gone') assert.equal(kept, undefined, label);
      else if (expected.note === 'as it was') assert.deepEqual(kept, before, label);
      else assert.deepEqual(kept, { ...before, ...expected.note }, label);
      assert.equal(note.file !== undefined && reads().length > 0, expected.read, label);
      assert.deepEqual(notices, expected.notice ? [expected.notice] : [], label);
      // A listed file that no note stands for comes in as a new note, once.
      const added = state.notes.filter((n) => n !== kept && n.id !== 'id-Offen');
      assert.equal(added.length, stateName === 'no file' && listed.length ? 1 : 0, label);
    }
  }
});

test('the open note is never taken out, also when its file is gone', async () => {
  const note = stored('Offen', 'Offen\n1 + 1');
  assert.equal(decide(note, undefined, { open: true, stale: false }), 'keep');
  page([note, stored('Zweite', 'Zweite')], { listing: [] });
  await poll();
  assert.deepEqual(state.notes.map((n) => n.file), ['Offen']);
  assert.equal(state.active, 'id-Offen');
  assert.deepEqual([events, notices], [['list'], []]);
});

test('a clean open note changed outside takes the new text, keeps its caret and says so', async () => {
  for (const [caret, text, expected] of [[4, 'Plan\nneu und länger', 4], [12, 'Plan', 4]]) {
    page([stored('Plan', 'Plan\n12 + 30'), stored('Andere', 'Andere')], {
      listing: [entry('Plan', 900), entry('Andere', 500)],
      files: { Plan: { text, modified: 900 } },
    });
    context.sel = { s: caret, e: caret + 1 };
    await poll();
    assert.equal(context.text, text);
    assert.deepEqual(context.sel, { s: expected, e: expected });
    assert.deepEqual(events, [['reload', expected], 'list']);
    assert.deepEqual(notices, [`„Plan“ wurde außerhalb geändert und neu geladen`]);
  }
});

test('a note that is not open reloads silently; a new time with the same text moves only mtime', async () => {
  page([stored('Offen', 'Offen'), stored('Liste', 'Liste\nalt'), stored('Gleich', 'Gleich')], {
    listing: [entry('Offen', 500), entry('Liste', 800), entry('Gleich', 700)],
    files: { Liste: { text: 'Liste\nneu', modified: 800 }, Gleich: { text: 'Gleich', modified: 700 } },
    lang: 'en',
  });
  await poll();
  const [open, list, same] = state.notes;
  assert.equal(open.text, 'Offen');
  assert.deepEqual([list.text, list.updated, list.mtime], ['Liste\nneu', 800, 800]);
  assert.deepEqual([same.updated, same.mtime], [500, 700]);
  assert.deepEqual([events, notices], [['list'], []]);

  events.length = 0;
  await poll();
  assert.deepEqual(reads(), ['Liste', 'Gleich'], 'each change is read once');
  assert.deepEqual(events, [], 'nothing changed, so the list is not rebuilt');
});

test('new files come in at the end, unopened; of two names alike only the later one', async () => {
  page([stored('Offen', 'Offen')], {
    listing: [entry('Neu', 800), entry('Offen', 500), entry('zwei', 600), entry('Zwei', 650)],
    files: { Neu: { text: 'Neu\n2 m', modified: 800 }, Zwei: { text: 'Zwei', modified: 650 } },
  });
  await poll();
  assert.deepEqual(state.notes.map((n) => n.file), ['Offen', 'Neu', 'Zwei']);
  const [, added] = state.notes;
  assert.deepEqual(
    { ...added, id: 'x' },
    { id: 'x', file: 'Neu', text: 'Neu\n2 m', updated: 800, mtime: 800, dirty: false },
  );
  assert.match(added.id, /^n[0-9a-z]+$/);
  assert.equal(state.active, 'id-Offen');
  assert.deepEqual(events, ['list']);
});

test('a note written under a new name while the poll waits is not judged by the old listing', async () => {
  const open = stored('Offen', 'Offen');
  const renamed = { ...stored('Alt', 'Neu\nText', 500), dirty: true };
  page([open, renamed], {
    listing: [entry('Offen', 900), entry('Alt', 500)],
    files: { Offen: { text: 'Offen\ndraußen', modified: 900 } },
  });
  const held = hold('read_note');
  const running = poll();
  await settle();
  // While the open note's file is read, the renamed note's write is answered.
  await writeNote(renamed);
  assert.deepEqual([renamed.file, renamed.dirty], ['Neu', false]);
  held[0].resolve();
  await running;
  assert.deepEqual(state.notes.map((n) => n.file), ['Offen', 'Neu'], 'neither dropped nor its old file added');
  assert.equal(reads().length, 1);
});

test('a note that is being written or was written since the listing request is left alone', async () => {
  const writing = stored('Schreibt', 'Schreibt', 500);
  const CASES = [
    ['written', { ...writing }, (note) => Object.assign(note, { mtime: 1500 })],
    ['still writing', { ...writing, saving: Promise.resolve() }, () => {}],
    ['write ended in failure', { ...writing, saving: Promise.resolve() }, (note) => Object.assign(note, { saving: null })],
  ];
  for (const [label, note, meanwhile] of CASES) {
    page([stored('Offen', 'Offen'), note], { listing: [entry('Offen', 500)] });
    const gate = deferred();
    answers.list_meta = () => gate.promise;
    const running = poll();
    meanwhile(note);
    gate.resolve([entry('Offen', 500)]);
    await running;
    assert.ok(state.notes.includes(note), label);
  }
});

test('typing while the outside version is read turns the reload into a conflict', async () => {
  const note = stored('Plan', 'Plan\n1');
  page([note], { listing: [entry('Plan', 900)], files: { Plan: { text: 'Plan\ndraußen', modified: 900 } } });
  const held = hold('read_note');
  const running = poll();
  await settle();
  // The editor's edit, as it reaches the store.
  Object.assign(note, { text: 'Plan\n12', dirty: true });
  context.text = note.text;
  held[0].resolve();
  await running;
  assert.deepEqual([note.text, context.text, note.dirty, note.mtime], ['Plan\n12', 'Plan\n12', true, 900]);
  assert.deepEqual(notices, ['„Plan“ wurde gleichzeitig außerhalb geändert – deine Version wird gespeichert']);
  assert.deepEqual(events, []);
  await writeNote(note);
  assert.equal(sent('write_note')[0].args.text, 'Plan\n12', 'its write replaces the outside version');
  await poll();
  assert.equal(notices.length, 1, 'one notice per outside change');
});

test('an unreadable file is passed over and the poll goes on', async () => {
  page([stored('Offen', 'Offen'), stored('Kaputt', 'Kaputt'), stored('Gut', 'Gut')], {
    listing: [entry('Offen', 500), entry('Kaputt', 900), entry('Gut', 900), entry('Fremd', 900), entry('Neu', 900)],
    files: { Gut: { text: 'Gut\nneu', modified: 900 }, Neu: { text: 'Neu', modified: 900 } },
  });
  await poll();
  assert.deepEqual(reads(), ['Kaputt', 'Gut', 'Fremd', 'Neu']);
  assert.deepEqual(state.notes.map((n) => [n.file, n.text]), [
    ['Offen', 'Offen'], ['Kaputt', 'Kaputt'], ['Gut', 'Gut\nneu'], ['Neu', 'Neu'],
  ]);
  assert.deepEqual([events, notices], [['list'], []]);
  await poll();
  assert.deepEqual(reads().slice(4), ['Kaputt', 'Fremd'], 'tried again at the next poll');
});

test('whatever fails, the poll ends quietly and the next one runs', async () => {
  page([stored('Offen', 'Offen')]);
  answers.list_meta = () => {
    throw 'Permission denied (os error 13)';
  };
  await poll();
  assert.deepEqual(state.notes.map((n) => n.file), ['Offen']);
  assert.deepEqual(notices, []);

  // A listener that throws while the poll tells the list.
  let failing = true;
  on('change', () => {
    if (failing) throw new Error('drawing failed');
  });
  answers.list_meta = () => [entry('Offen', 500), entry('Neu', 900)];
  answers.read_note = ({ name }) => ({ name, text: name, modified: 900 });
  await poll();
  failing = false;
  answers.list_meta = () => [];
  await poll();
  assert.equal(sent('list_meta').length, 3);
});

test('a poll that comes while one runs is dropped', async () => {
  page([stored('Offen', 'Offen')]);
  const gate = deferred();
  answers.list_meta = () => gate.promise;
  const first = poll();
  await poll();
  assert.equal(sent('list_meta').length, 1);
  gate.resolve([entry('Offen', 500)]);
  await first;
  await poll();
  assert.equal(sent('list_meta').length, 2);
});

test('a folder change during a poll ends it: nothing of the old folder lands in the new one', async () => {
  page([stored('Offen', 'Offen')], { files: { Alt: { text: 'Alt', modified: 900 } } });
  const gate = deferred();
  answers.list_meta = () => gate.promise;
  const running = poll();
  context.notesDir = '/home/ann/Neu';
  gate.resolve([entry('Alt', 900)]);
  await running;
  assert.deepEqual([state.notes.length, reads(), events], [1, [], []]);
});

test('a file still being written when it was read is read again at the next poll', async () => {
  const now = Date.now();
  const note = stored('Plan', '# Plan\nalt', 1000);
  page([OPEN(), note], { listing: [entry('Plan', now)], files: { Plan: { text: '# Plan\nhal', modified: now } } });
  await poll();
  assert.equal(note.text, '# Plan\nhal');
  answers.read_note = ({ name }) => ({ name, text: '# Plan\nhalb und ganz', modified: now });
  await poll();
  assert.deepEqual([note.text, reads()], ['# Plan\nhalb und ganz', ['Plan', 'Plan']]);

  // Once the file is older than the settling time, the same listing reads nothing more.
  const old = stored('Alt', 'Alt', now - 5000);
  page([OPEN(), old], { listing: [entry('Alt', now - 5000)], files: { Alt: { text: 'Alt', modified: now - 5000 } } });
  await poll();
  assert.deepEqual(reads(), []);
});
