import { test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, deferred, hold, sent } from '../fake-host.js';
import { DIR, fresh, notices, settle, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { on } from '../../../src/store/events.js';
import { fnv1a } from '../../../src/store/hash.js';
import { keptName } from '../../../src/store/conflict.js';
import { cur } from '../../../src/store/notes.js';
import { flushAll, writeNote } from '../../../src/store/save.js';
import { decide, isStale, poll, seenOf } from '../../../src/store/sync.js';
import { NOT_UTF8 } from '../../../src/store/unreadable.js';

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
  answers.list_meta = () => listed(listing);
  answers.read_note = ({ name }) => {
    if (!(name in files)) throw 'No such file or directory (os error 2)';
    return { name, ...files[name] };
  };
}

const reads = () => sent('read_note').map((r) => r.args.name);
const entry = (name, modified) => ({ name, modified });
// The host's answer with a listing; token 0: the host watches nothing, every poll lists.
const listed = (files, token = 0) => ({ token, files });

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
// the file, the notice it showed, and whether it started the note's write.
const untouched = (step) => ({ step, note: 'as it was', read: false, notice: null });
const TABLE = {
  clean: {
    missing: { step: 'drop', note: 'gone', read: false, notice: null },
    same: untouched('none'),
    '1 ms later': untouched('none'),
    '2 ms later': {
      step: 'reload',
      note: {
        text: 'draußen', mtime: 1002, updated: 1002, onDisk: { modified: 1002, size: 8, text: 'draußen' }, versions: [{ text: '# Plan\nalt', seq: 1 }, { text: 'draußen', seq: 2 }],
      },
      read: true,
      notice: null,
    },
    'case-only name': { step: 'none', note: { file: 'plan' }, read: false, notice: null },
  },
  dirty: {
    missing: untouched('keep'),
    same: untouched('none'),
    '1 ms later': untouched('none'),
    '2 ms later': { step: 'conflict', note: { mtime: 1002 }, read: false, notice: null, write: true },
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
      // A write the poll starts stays unanswered here: the guard's outcomes have a test of their own.
      answers.write_note = () => new Promise(() => {});
      await poll();
      const kept = state.notes.find((n) => n.id === note.id);
      const writing = (n) => ({ ...n, saving: Boolean(n.saving) });
      const started = { saving: Boolean(before.saving || expected.write) };
      if (expected.note === 'gone') assert.equal(kept, undefined, label);
      else if (expected.note === 'as it was') assert.deepEqual(writing(kept), { ...before, ...started }, label);
      else assert.deepEqual(writing(kept), { ...before, ...expected.note, ...started }, label);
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
    {
      id: 'x', file: 'Neu', text: 'Neu\n2 m', eol: '\n', onDisk: { modified: 800, size: 7, text: 'Neu\n2 m' }, updated: 800, mtime: 800,
      dirty: false, versions: [{ text: 'Neu\n2 m', seq: 1 }],
    },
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
    gate.resolve(listed([entry('Offen', 500)]));
    await running;
    assert.ok(state.notes.includes(note), label);
  }
});

// A folder that answers like the host: guarded writes, versions moved aside, reads and listing;
// `trashed` holds the name and text of each file moved to the trash folder.
const trashed = [];
function hostFolder(files) {
  trashed.length = 0;
  let clock = 2000;
  const stamp = (text) => ({ text, modified: (clock += 1) });
  const free = (name) => {
    let candidate = name;
    for (let n = 2; candidate in files; n++) candidate = `${name} (${n})`;
    return candidate;
  };
  // A file's `listed` size is what the listing saw, when it grew since.
  answers.list_meta = () =>
    listed(Object.entries(files).map(([name, file]) => ({
      ...entry(name, file.modified),
      size: file.listed ?? file.size ?? Buffer.byteLength(file.text),
    })));
  answers.read_note = ({ name }) => {
    if (!(name in files)) throw 'No such file or directory (os error 2)';
    if (files[name].bytes) throw 'stream did not contain valid UTF-8';
    if (files[name].size) throw `too large: ${files[name].size}`;
    return { name, ...files[name] };
  };
  answers.write_note = ({ name, oldName, text, expected }) => {
    const old = oldName == null ? undefined : files[oldName];
    const differs = (e) => old.modified !== e.modified || Buffer.byteLength(old.text) !== e.size || (e.hash && e.hash !== fnv1a(old.text));
    if (old && expected && differs(expected)) throw 'changed outside';
    const used = oldName != null && oldName === name ? name : free(name);
    files[used] = stamp(text);
    if (oldName != null && oldName !== used) delete files[oldName];
    return { name: used, modified: files[used].modified };
  };
  answers.delete_note = ({ name }) => {
    trashed.push([name, files[name]?.text]);
    delete files[name];
    return null;
  };
  answers.keep_note = ({ name, keepName }) => {
    if (!(name in files)) return null;
    const kept = free(keepName.replaceAll('/', '-'));
    files[kept] = files[name];
    delete files[name];
    return { name: kept, modified: files[kept].modified };
  };
  return files;
}

const KEPT = / \(außerhalb geändert \d\d\.\d\d\.\d{4} \d\d\.\d\d\)$/;

test('a write over a file changed outside keeps that version as a note and the user\'s text in its file', async () => {
  for (const [label, outside, notice] of [
    ['text', { text: 'Plan\ndraußen', modified: 900 }, 'Die Version von außen steht jetzt in'],
    ['no UTF-8', { text: 'Plan\n\xfc', modified: 900, bytes: true }, 'Die Version von außen ist kein UTF-8-Text'],
  ]) {
    const note = { ...stored('Plan', 'Plan\n1'), text: 'Plan\nmeins', dirty: true };
    page([note]);
    const files = hostFolder({ Plan: outside });
    await writeNote(note);
    const keptName = Object.keys(files).find((name) => KEPT.test(name));
    assert.ok(keptName?.startsWith('Plan (außerhalb geändert '), label);
    assert.deepEqual(files[keptName], outside, `${label}: the outside version, untouched`);
    assert.equal(files.Plan.text, 'Plan\nmeins', label);
    assert.deepEqual([note.file, note.dirty, context.text], ['Plan', false, 'Plan\nmeins'], label);
    assert.deepEqual(sent().map((r) => r.cmd),
      ['write_note', 'read_note', 'keep_note', 'read_note', 'write_note', 'save_settings'], label);
    assert.equal(sent('write_note')[1].args.oldName, null, `${label}: written afresh, beside what appears meanwhile`);
    const shown = state.notes.map((n) => [n.file, n.text]);
    assert.deepEqual(shown, label === 'text' ? [['Plan', 'Plan\nmeins'], [keptName, 'Plan\ndraußen']] : [['Plan', 'Plan\nmeins']], label);
    assert.equal(notices.length, 1, label);
    assert.ok(notices[0].startsWith('„Plan“ wurde gleichzeitig außerhalb geändert – deine Version wird gespeichert. '), label);
    assert.ok(notices[0].includes(notice) && notices[0].endsWith(`„${keptName}“.`), label);
    // The kept copy is known: no poll adds it again or names it as unreadable.
    await poll();
    assert.deepEqual([state.notes.length, notices.length], [label === 'text' ? 2 : 1, 1], label);
  }
});

test('a file whose time moved on with its content as the page saw it is written without a kept copy', async () => {
  const note = { ...stored('Plan', 'Plan\n1', 900), text: 'Plan\nmeins', dirty: true };
  page([note]);
  const files = hostFolder({ Plan: { text: 'Plan\n1', modified: 950 } });
  await writeNote(note);
  assert.deepEqual(Object.keys(files), ['Plan']);
  assert.equal(files.Plan.text, 'Plan\nmeins');
  assert.deepEqual([sent('keep_note').length, notices, note.dirty], [0, [], false]);
  assert.deepEqual(sent('write_note')[1].args.expected, { modified: 950, size: 6, hash: fnv1a('Plan\n1') });
});

test('typing while the outside version is read keeps both versions', async () => {
  const note = stored('Plan', 'Plan\n1');
  page([note]);
  const files = hostFolder({ Plan: { text: 'Plan\ndraußen', modified: 900 } });
  const read = answers.read_note;
  const held = hold('read_note');
  const running = poll();
  await settle();
  // The editor's edit, as it reaches the store.
  Object.assign(note, { text: 'Plan\n12', dirty: true });
  context.text = note.text;
  answers.read_note = read;
  held[0].resolve();
  await running;
  await note.saving;
  assert.deepEqual([note.text, context.text, note.dirty], ['Plan\n12', 'Plan\n12', false]);
  assert.deepEqual(Object.values(files).map((f) => f.text).sort(), ['Plan\n12', 'Plan\ndraußen']);
  assert.equal(state.notes.length, 2);
  assert.equal(notices.length, 1);
  await poll();
  await settle();
  assert.deepEqual([notices.length, state.notes.length], [1, 2], 'one notice per outside change');
});

test('a poll that finds a dirty note\'s file changed keeps both versions at once', async () => {
  const note = { ...stored('Plan', 'Plan\n1', 900), text: 'Plan\nmeins', dirty: true };
  page([note]);
  const files = hostFolder({ Plan: { text: 'Plan\ndraußen', modified: 950 } });
  await poll();
  await note.saving;
  assert.deepEqual(Object.values(files).map((f) => f.text).sort(), ['Plan\ndraußen', 'Plan\nmeins']);
  assert.equal(notices.length, 1);
});

test('a file the poll cannot read as UTF-8 is named once per version and never written over', async () => {
  const note = stored('Plan', 'Plan\n1', 900);
  page([note], { lang: 'en' });
  const files = hostFolder({
    Plan: { text: 'Plan\n\xfc', modified: 950, bytes: true },
    Alt: { text: '\xe4', modified: 950, bytes: true },
    Gut: { text: 'Gut', modified: 950 },
  });
  await poll();
  assert.deepEqual(notices, ['Not UTF-8 text, so not loaded and never written over: Plan.calc, Alt.calc']);
  await poll();
  assert.equal(notices.length, 1, 'told once');
  files.Alt = { ...files.Alt, modified: 990 };
  await poll();
  assert.deepEqual(notices.slice(1), ['Not UTF-8 text, so not loaded and never written over: Alt.calc']);
  assert.deepEqual(state.notes.map((n) => n.file), ['Plan', 'Gut']);
  assert.equal(note.text, 'Plan\n1');
  assert.equal(sent('write_note').length, 0);
});

test('CR and CRLF read as line ends; each file keeps its own form when written back', async () => {
  const note = stored('Offen', 'Offen');
  page([note]);
  const files = hostFolder({ Mac: { text: 'Mac\r1 m\r2 m', modified: 950 }, Win: { text: 'Win\r\n3 m', modified: 950 } });
  await poll();
  const [, mac, win] = state.notes;
  assert.deepEqual([mac.text, win.text], ['Mac\n1 m\n2 m', 'Win\n3 m']);
  for (const [added, more] of [[mac, '\n3 m'], [win, '\n4 m']]) {
    Object.assign(added, { text: added.text + more, dirty: true });
    await writeNote(added);
  }
  assert.deepEqual([files.Mac.text, files.Win.text], ['Mac\r1 m\r2 m\r3 m', 'Win\r\n3 m\r\n4 m']);
  assert.equal(sent('keep_note').length, 0, 'the sizes it sent match its own line ends');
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
  answers.list_meta = () => listed([entry('Offen', 500), entry('Neu', 900)]);
  answers.read_note = ({ name }) => ({ name, text: name, modified: 900 });
  await poll();
  failing = false;
  answers.list_meta = () => listed([]);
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
  gate.resolve(listed([entry('Offen', 500)]));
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
  gate.resolve(listed([entry('Alt', 900)]));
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

test('a kept version\'s name carries the time in the interface language and fits the host\'s 80 characters', () => {
  const at = new Date(2026, 11, 16, 14, 3).getTime();
  fresh({ lang: 'de' });
  assert.equal(keptName('Plan', at, 'de'), 'Plan (außerhalb geändert 16.12.2026 14.03)');
  const long = keptName('ä'.repeat(80), at, 'de');
  assert.equal([...long].length, 80);
  assert.ok(long.endsWith(' (außerhalb geändert 16.12.2026 14.03)'));
  fresh({ lang: 'en' });
  assert.equal(keptName('Plan', at, 'en'), 'Plan (changed outside 16/12/2026 14.03)');
});

// A host that watches the folder: a poll naming its last token hears "nothing changed" (files
// null) whatever the files say, as if the watch had missed every change.
function watchingHost(files) {
  let token = 40;
  answers.list_meta = ({ since }) => {
    if (since === token) return { token, files: null };
    token += 1;
    return listed(Object.entries(files).map(([name, file]) => entry(name, file.modified)), token);
  };
  answers.read_note = ({ name }) => {
    if (files[name].error) throw files[name].error;
    return { name, ...files[name] };
  };
  return () => sent('list_meta').map((r) => r.args.since);
}

test('a quiet poll reads nothing; a poll on focus and every 15th poll list the folder all the same', async () => {
  page([OPEN(), stored('Plan', 'Plan', 500)]);
  const files = { Offen: { text: 'Offen', modified: 500 }, Plan: { text: 'Plan', modified: 500 } };
  const sinces = watchingHost(files);
  await poll({ full: true });
  files.Plan = { text: 'Plan\nneu', modified: 900 };
  for (let i = 0; i < 15; i++) await poll();
  assert.deepEqual([reads(), state.notes[1].text], [[], 'Plan']);
  await poll();
  assert.equal(state.notes[1].text, 'Plan\nneu');
  files.Plan = { text: 'Plan\nwieder', modified: 950 };
  await poll();
  await poll({ full: true });
  assert.equal(state.notes[1].text, 'Plan\nwieder');
  assert.deepEqual(sinces(), [0, ...Array(15).fill(41), 0, 42, 0]);
});

test('after a poll that passed something over, or in another folder, the next one lists the folder', async () => {
  const CASES = [
    ['a read that failed', { Neu: { error: 'Permission denied (os error 13)', modified: 900 } }, () => {}, 0],
    ['a file that is no UTF-8 text', { Neu: { error: NOT_UTF8, modified: 900 } }, () => {}, 41],
    ['a file read while it may still be written', { Neu: { text: 'Neu', modified: Date.now() } }, () => {}, 0],
    ['a note being written', {}, (plan) => Object.assign(plan, { saving: new Promise(() => {}) }), 0],
    ['another folder since', {}, () => {}, 0, () => { context.notesDir = '/home/ann/Neu'; }],
    ['nothing passed over', {}, () => {}, 41],
  ];
  for (const [label, more, before, next, after = () => {}] of CASES) {
    const plan = stored('Plan', 'Plan', 500);
    page([OPEN(), plan]);
    const sinces = watchingHost({ Offen: { text: 'Offen', modified: 500 }, Plan: { text: 'Plan', modified: 500 }, ...more });
    before(plan);
    await poll({ full: true });
    after();
    await poll();
    assert.equal(sinces()[1], next, label);
  }
});

// A file too large to open: the host refuses to read it and tells its size.
const HUGE = (modified) => ({ text: '(51 MB)', size: 51_428_577, modified });
const TOLD = 'Zu groß zum Öffnen, daher nicht geladen und nie überschrieben: ';

test('an open note grown too large outside leaves the page unwritten and the next note opens', async () => {
  const big = stored('Plan', 'Plan\n1', 900);
  page([big, stored('Zweit', 'Zweit', 800)]);
  const files = hostFolder({ Plan: HUGE(950), Zweit: { text: 'Zweit', modified: 800 } });
  await poll();
  assert.deepEqual(state.notes.map((n) => n.file), ['Zweit']);
  assert.deepEqual([cur().file, context.text], ['Zweit', 'Zweit']);
  assert.deepEqual(notices, [`${TOLD}Plan.calc (51,4 MB)`]);
  await poll();
  await flushAll();
  assert.deepEqual(reads(), [], 'its listed size tells it: never read');
  assert.equal(notices.length, 1, 'told once');
  assert.deepEqual(sent('write_note').map((r) => r.args.oldName), []);
  assert.deepEqual(files.Plan, HUGE(950));
  // Cut down to size outside, it comes back as a note.
  files.Plan = { text: 'Plan\nkurz', modified: 990 };
  await poll();
  assert.deepEqual(state.notes.map((n) => n.file), ['Zweit', 'Plan']);
});

test('the only note grown too large gives way to a blank note; one with changes keeps them', async () => {
  page([stored('Plan', 'Plan\n1', 900)], { lang: 'en' });
  // Listed small, it grew before the read: the host refuses it.
  hostFolder({ Plan: { ...HUGE(950), listed: 10 } });
  await poll();
  assert.deepEqual([state.notes.length, state.notes[0].file, context.text], [1, undefined, '# New note\n\n']);
  assert.deepEqual(notices, ['Too large to open, so not loaded and never written over: Plan.calc (51.4 MB)']);

  const note = { ...stored('Plan', 'Plan\n1', 900), text: 'Plan\nmeins', dirty: true };
  page([note]);
  const files = hostFolder({ Plan: HUGE(950) });
  await poll();
  await note.saving;
  await poll();
  const texts = Object.values(files).map((file) => file.text);
  assert.ok(texts.includes('Plan\nmeins'), 'the typed text is written');
  assert.deepEqual(Object.values(files).filter((file) => file.size), [HUGE(950)], 'the large file is kept as it was');
  assert.ok(state.notes.includes(note));
});

test('a new file too large to open is named once and never read again while it stays as it is', async () => {
  page([stored('Offen', 'Offen', 500)]);
  // Grown between the listing and the read, a file is refused by the host.
  const files = hostFolder({
    Offen: { text: 'Offen', modified: 500 },
    Log: HUGE(900),
    Wuchs: { ...HUGE(900), listed: 10 },
    Gut: { text: 'Gut', modified: 900 },
  });
  await poll();
  await poll();
  assert.deepEqual(reads(), ['Wuchs', 'Gut']);
  assert.deepEqual(notices, [`${TOLD}Log.calc (51,4 MB), Wuchs.calc (51,4 MB)`]);
  assert.deepEqual(state.notes.map((n) => n.file), ['Offen', 'Gut']);
  // Grown on, or gone and back: told again only once it was gone.
  files.Log = HUGE(950);
  await poll();
  assert.deepEqual([reads().length, notices.length], [2, 1]);
  delete files.Log;
  await poll();
  files.Log = HUGE(990);
  await poll();
  assert.deepEqual(notices.slice(1), [`${TOLD}Log.calc (51,4 MB)`]);
});

// Two machines typing into one note: this side wrote "a" words after the version the other side
// took, the other side added "b" words to it.
const SHARED = '# Plan\nz1 z2';
const OURS = [{ text: SHARED }, { text: `${SHARED} a1`, own: true }, { text: `${SHARED} a1 a2`, own: true }];
const sharedNote = (text = `${SHARED} a1 a2`, more = {}) => ({ ...stored('Plan', text, 900), versions: OURS, ...more });
const wordsOf = (text) => text.split(/\s+/).sort();
const MERGED = '„Plan“ wurde auch außerhalb geändert – beide Fassungen sind zusammengeführt';

test('an outside version that lacks this side\'s last writes is merged and written, with one notice', async () => {
  for (const [label, note] of [
    ['a clean note reloaded', sharedNote()],
    ['a write answered "changed outside"', sharedNote(`${SHARED} a1 a2 a3`, { dirty: true })],
  ]) {
    page([note]);
    const files = hostFolder({ Plan: { text: `${SHARED} a1 b1`, modified: 950 } });
    const expected = `${note.text} b1`;
    if (note.dirty) await writeNote(note);
    else await poll();
    await note.saving;
    assert.deepEqual(wordsOf(files.Plan.text), wordsOf(expected), label);
    assert.deepEqual([note.text, context.text, note.dirty], [files.Plan.text, files.Plan.text, false], label);
    assert.deepEqual([Object.keys(files), sent('keep_note').length, notices], [['Plan'], 0, [MERGED]], label);
  }
});

test('a version from another side that had seen every write of this one reloads as it is', async () => {
  const note = sharedNote();
  page([note]);
  const files = hostFolder({ Plan: { text: `${SHARED} a1 a2 b1`, modified: 950 } });
  await poll();
  assert.deepEqual([note.text, note.dirty, sent('write_note').length], [files.Plan.text, false, 0]);
  assert.deepEqual(notices, ['„Plan“ wurde außerhalb geändert und neu geladen']);
});

test('a sync client\'s conflict copy of a note is merged into it and moved to the trash folder', async () => {
  const copy = 'Plan.sync-conflict-20261217-073015-ABCDEF7';
  const note = sharedNote();
  page([note]);
  const files = hostFolder({ Plan: { text: note.text, modified: 900 }, [copy]: { text: `${SHARED} a1 b1 b2`, modified: 950 } });
  await poll();
  assert.deepEqual(wordsOf(files.Plan.text), wordsOf(`${SHARED} a1 a2 b1 b2`));
  assert.deepEqual(trashed, [[copy, `${SHARED} a1 b1 b2`]]);
  assert.deepEqual([state.notes.length, note.text, notices], [1, files.Plan.text, [MERGED]]);
  assert.ok(events.includes('list'));

  // A copy of this side's own last version brings nothing new: trashed, the note as it was.
  const again = sharedNote();
  page([again]);
  const same = hostFolder({ Plan: { text: again.text, modified: 900 }, 'Plan (conflicted copy 2026-12-17 073015)': { text: `${SHARED} a1 a2`, modified: 950 } });
  await poll();
  assert.deepEqual([Object.keys(same), trashed.length, sent('write_note').length, notices], [['Plan'], 1, 0, []]);
});

test('a conflict copy that changed the same text as the note stays a note of its own', async () => {
  const copy = 'Plan.sync-conflict-20261217-073015-ABCDEF7';
  const note = sharedNote();
  page([note]);
  const files = hostFolder({ Plan: { text: note.text, modified: 900 }, [copy]: { text: '# Plan\nz1 anders', modified: 950 } });
  await poll();
  assert.deepEqual(state.notes.map((n) => n.file), ['Plan', copy]);
  assert.deepEqual([files.Plan.text, trashed, notices], [note.text, [], []]);
});

test('a file changed back to an older time, or to a same-size text, counts as changed', async () => {
  for (const [label, outside] of [
    ['an older time', { text: 'Plan\nvorher', modified: 400 }],
    ['the same size at the same time', { text: 'Plan\nneu', modified: 900, listed: 8 }],
  ]) {
    const note = stored('Plan', 'Plan\nalt', 900);
    page([note]);
    hostFolder({ Plan: outside });
    await poll();
    assert.equal(note.text, label === 'an older time' ? 'Plan\nvorher' : 'Plan\nalt', label);
  }
  // Same time and size but another content: the poll cannot tell, the guarded write can.
  const note = { ...stored('Plan', 'Plan\nalt', 900), text: 'Plan\nalt 2', dirty: true };
  page([note]);
  const files = hostFolder({ Plan: { text: 'Plan\nneu', modified: 900 } });
  await writeNote(note);
  assert.equal(sent('write_note')[0].args.expected.hash, fnv1a('Plan\nalt'));
  assert.ok(Object.values(files).some((file) => file.text === 'Plan\nneu'), 'the outside version is not written over');
});

test('a name that differs only in case or composition is the note\'s own file, never a new note', async () => {
  for (const listedName of ['übersicht', 'U\u0308bersicht']) {
    page([stored('Übersicht', 'Übersicht\n1')], { listing: [{ name: listedName, modified: 500, size: 12 }] });
    await poll();
    assert.deepEqual(state.notes.map((n) => n.file), [listedName], listedName);
  }
});

test('a note renamed on another machine while typed into here ends as one note under the new title', async () => {
  const note = { ...sharedNote(`${SHARED} a1 a2 a3`), dirty: true, written: Date.now() };
  page([note]);
  // The other side took "… a1", changed the title line and typed on; its rename took the old file away.
  const files = hostFolder({ 'Plan neu': { text: `# Plan neu\nz1 z2 a1 b1`, modified: 950 } });
  await poll();
  await note.saving;
  assert.deepEqual(Object.keys(files), ['Plan neu']);
  assert.deepEqual(wordsOf(files['Plan neu'].text), wordsOf('# Plan neu\nz1 z2 a1 a2 a3 b1'));
  assert.deepEqual([state.notes.length, note.file, note.dirty], [1, 'Plan neu', false]);

  // The other way round: renamed here, typed into there under the old name.
  const renamed = {
    ...stored('Plan neu', '# Plan neu\nz1 z2 a1 a2', 900),
    versions: [{ text: SHARED }, { text: `${SHARED} a1`, own: true }, { text: '# Plan neu\nz1 z2 a1 a2', own: true }],
  };
  page([renamed]);
  const back = hostFolder({ 'Plan neu': { text: renamed.text, modified: 900 }, Plan: { text: `${SHARED} a1 b1`, modified: 950 } });
  await poll();
  assert.deepEqual(Object.keys(back), ['Plan neu']);
  assert.deepEqual(wordsOf(back['Plan neu'].text), wordsOf('# Plan neu\nz1 z2 a1 a2 b1'));
  assert.deepEqual(trashed.map(([name]) => name), ['Plan']);
});
