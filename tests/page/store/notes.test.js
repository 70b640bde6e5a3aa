import { test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, deferred, sent } from '../fake-host.js';
import { DIR, fresh, notices, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { convertText, evaluate, setLang } from '../../../src/engine/index.js';
import { DEMO } from '../../../src/texts/demo.js';
import {
  blankNote, cur, demoNotes, load, loadDir, newId, newNote, removeNote,
} from '../../../src/store/notes.js';
import { flushAll, save, saveSettings } from '../../../src/store/save.js';

const { state } = context;

function systemLanguage(language) {
  Object.defineProperty(globalThis, 'navigator', {
    value: language === undefined ? undefined : { language },
    configurable: true,
    writable: true,
  });
}

const resultOf = (text, line) => evaluate(text).lines[line - 1]?.text;

test('ids, new notes and the blank note', () => {
  fresh();
  assert.match(newId(), /^n[0-9a-z]+$/);
  assert.notEqual(newId(), newId());
  const before = Date.now();
  const note = newNote('x');
  assert.ok(note.updated >= before && note.dirty && note.file === undefined && !('mtime' in note));
  assert.equal(blankNote(), '# Neue Notiz\n\n');
  setLang('en');
  assert.equal(blankNote(), '# New note\n\n');
  state.notes = [stored('a', 'A'), stored('b', 'B')];
  state.active = 'id-b';
  assert.equal(cur().file, 'b');
  state.active = 'gone';
  assert.equal(cur(), null);
});

test('the demo texts: 41 lines each, every one ended', () => {
  for (const text of [DEMO.de, DEMO.en]) {
    assert.ok(text.endsWith('\n'));
    assert.equal(text.split('\n').length, 42);
  }
  const lines = DEMO.de.split('\n');
  assert.equal(
    lines[1],
    '// Alles rechnet live. Klick auf ein Ergebnis kopiert es. Hilfe: \u201e?\u201c oben rechts.',
  );
  assert.equal(
    DEMO.en.split('\n')[1],
    '// Everything calculates live. Click a result to copy it. Help: \u201c?\u201d top right.',
  );
  assert.equal(lines[19], '# Pneumatik Zylinder \u00d8 32 mm');
  assert.equal(lines[21], 'Kolbenfl\u00e4che: pi * (32 mm / 2)\u00b2');
  assert.equal(lines[23], 'Hallentemperatur: 24 \u00b0C in \u00b0F');
  assert.equal(lines[0], '# Linie 3 \u2013 Taktung Fr\u00fchschicht');
});

// [interface language, first title, second title, Sum, Gross, rate line, last line]
const DEMO_CASES = [
  ['de', 'Linie 3 – Taktung Frühschicht', 'Line 3 – Cycle time, early shift',
    '489,00 €', '581,91 €', '0,86 €', '1.066,40 €'],
  ['en', 'Line 3 – Cycle time, early shift', 'Linie 3 – Taktung Frühschicht',
    '489.00 €', '581.91 €', '0.86 €', '1,066.40 €'],
];

test('demo notes: the interface language first, the other in its notation', () => {
  for (const [lang, first, second, sum, gross, rate, last] of DEMO_CASES) {
    fresh({ lang });
    const other = lang === 'de' ? 'en' : 'de';
    const notes = demoNotes();
    assert.equal(notes.length, 2);
    const [own, foreign] = notes;
    assert.equal(own.text, DEMO[lang]);
    assert.equal(foreign.text, convertText(DEMO[other], other, lang));
    assert.notEqual(foreign.text, DEMO[other]);
    assert.equal(own.updated - foreign.updated, 1000);
    for (const note of notes) assert.ok(note.dirty && !note.file && note.id);
    assert.equal(own.text.split('\n')[0], `# ${first}`);
    assert.equal(foreign.text.split('\n')[0], `# ${second}`);
    // Both notes calculate the same in the interface language.
    for (const note of notes) {
      assert.deepEqual(
        [36, 37, 40, 41].map((line) => resultOf(note.text, line)),
        [sum, gross, rate, last],
        `${lang}: ${note.text.slice(0, 12)}`,
      );
    }
  }
});

const FILES = [
  { name: 'Alt', text: 'alt', modified: 100 },
  { name: 'Neu', text: 'neu', modified: 300 },
  { name: 'Auch neu', text: 'auch', modified: 300 },
];

test('loading the folder opens the stored note, else the newest one', async () => {
  const CASES = [
    ['Alt', 'Alt'],
    ['alt', 'Neu'], // letter case counts
    ['Fehlt', 'Neu'],
    [null, 'Neu'], // among equal times the first listed
  ];
  for (const [activeFile, opened] of CASES) {
    fresh();
    answers.list_notes = () => FILES;
    await loadDir(activeFile);
    assert.equal(cur().file, opened, String(activeFile));
    assert.deepEqual(sent('list_notes').map((r) => r.args), [{ dir: DIR }]);
  }
  assert.deepEqual(
    state.notes.map(({ file, text, updated, mtime, dirty }) => ({
      file, text, updated, mtime, dirty,
    })),
    FILES.map(({ name, text, modified }) => ({
      file: name, text, updated: modified, mtime: modified, dirty: false,
    })),
  );
  assert.equal(new Set(state.notes.map((n) => n.id)).size, 3);
});

test('a file too large to open is no note: told with its size, never opened, searched or written', async () => {
  fresh();
  const big = { name: 'Groß', modified: 900, size: 51_428_577 };
  answers.list_notes = () => [big, ...FILES];
  await loadDir('Groß');
  assert.deepEqual(state.notes.map((n) => n.file), ['Alt', 'Neu', 'Auch neu']);
  assert.equal(cur().file, 'Neu', 'the newest note that opens');
  assert.deepEqual(notices, ['Zu groß zum Öffnen, daher nicht geladen und nie überschrieben: Groß.calc (51,4 MB)']);
  for (const note of state.notes) note.dirty = true;
  await flushAll();
  assert.ok(sent('write_note').every(({ args }) => args.oldName !== 'Groß' && args.name !== 'Groß'));
  assert.equal(sent('read_note').length, 0);

  // Alone in its folder, it leaves the folder without notes: the demo notes, beside it.
  fresh({ lang: 'en' });
  answers.list_notes = () => [big];
  await loadDir('Groß');
  assert.deepEqual([state.notes.length, cur().text], [2, DEMO.en]);
  assert.deepEqual(notices, ['Too large to open, so not loaded and never written over: Groß.calc (51.4 MB)']);
});

test('a folder that yields no note, or cannot be listed, gets the demo notes', async () => {
  fresh();
  await loadDir('Alt');
  assert.equal(state.notes.length, 2);
  assert.equal(cur(), state.notes[0]);
  assert.equal(cur().text, DEMO.de);
  assert.deepEqual(notices, []);

  fresh({ lang: 'en' });
  answers.list_notes = () => {
    throw 'Permission denied (os error 13)';
  };
  await loadDir(null);
  assert.deepEqual(notices, ['Saving failed: Permission denied (os error 13)']);
  assert.equal(cur().text, DEMO.en);
});

test('first start: defaults, the system language and the default folder', async () => {
  for (const [language, lang] of [['de-DE', 'de'], ['en-GB', 'en'], [undefined, 'de']]) {
    fresh({ lang: 'de', notesDir: '' });
    systemLanguage(language);
    await load();
    assert.equal(context.lang, lang);
    assert.deepEqual(
      { dec: state.dec, theme: state.theme, lang: state.lang, rates: state.rates },
      { dec: 'auto', theme: 'auto', lang, rates: null },
    );
    assert.equal(context.notesDir, DIR);
    assert.equal(cur().text, DEMO[lang]);
    assert.deepEqual(sent().map((r) => r.cmd), ['load_config', 'list_notes']);
  }
});

test('stored settings are taken over and choose the open note', async () => {
  fresh({ notesDir: '' });
  systemLanguage('de-DE');
  const rates = { date: '2025-12-19', fetched: 5, eur: { USD: 0.86 } };
  answers.load_config = () => ({
    settings: JSON.stringify({
      dec: '3', theme: 'dark', lang: 'en', rates, notesDir: '/srv/notes', activeFile: 'Alt',
    }),
    defaultDir: DIR,
  });
  answers.list_notes = () => FILES;
  await load();
  assert.deepEqual(
    [state.dec, state.theme, state.lang, context.lang, state.rates, context.notesDir],
    ['3', 'dark', 'en', 'en', rates, '/srv/notes'],
  );
  assert.deepEqual(sent('list_notes')[0].args, { dir: '/srv/notes' });
  assert.equal(cur().file, 'Alt');
});

test('broken or out-of-set settings give the defaults without a notice', async () => {
  const TEXTS = [
    '{',
    'null',
    JSON.stringify({ dec: '99', theme: 'x', lang: 'xx', notesDir: '', activeFile: 'Alt' }),
  ];
  for (const settings of TEXTS) {
    fresh({ notesDir: '' });
    systemLanguage('en-US');
    answers.load_config = () => ({ settings, defaultDir: DIR });
    answers.list_notes = () => FILES;
    await load();
    assert.deepEqual(
      [state.dec, state.theme, state.lang, context.notesDir],
      ['auto', 'auto', 'en', DIR],
      settings,
    );
    assert.deepEqual(notices, []);
  }
  assert.equal(cur().file, 'Alt');
});

test('a stored notes folder: absolute, or in the home folder by "~"; else (also with a NUL) the default with a notice', async () => {
  const HOME = '/home/ann';
  const CASES = [
    ['/srv/notes', '/srv/notes', null],
    ['~', HOME, null],
    ['~/Notizen', `${HOME}/Notizen`, null],
    ['~//Notizen/', `${HOME}/Notizen/`, null],
    ['notizen', DIR, 'Der Notizordner „notizen“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ' + DIR],
    ['~ann/Notizen', DIR, 'Der Notizordner „~ann/Notizen“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ' + DIR],
    ['./Notizen', DIR, 'Der Notizordner „./Notizen“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ' + DIR],
    // The host refuses a path with a NUL, the system would end it there; the notice shows its symbol.
    ['/srv/Quillsum\u0000x', DIR, 'Der Notizordner „/srv/Quillsum␀x“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ' + DIR],
    ['~/Notizen\u0000', DIR, 'Der Notizordner „~/Notizen␀“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ' + DIR],
  ];
  for (const [notesDir, used, notice] of CASES) {
    fresh({ notesDir: '' });
    answers.load_config = () => ({ settings: JSON.stringify({ lang: 'de', notesDir }), defaultDir: DIR, homeDir: HOME });
    answers.list_notes = () => FILES;
    await load();
    assert.equal(context.notesDir, used, notesDir);
    assert.deepEqual(sent('list_notes').map((r) => r.args.dir), [used], notesDir);
    assert.deepEqual(notices, notice ? [notice] : [], notesDir);
    // The settings keep what the user wrote, until another folder is chosen.
    await saveSettings();
    context.notesDir = '/chosen';
    await saveSettings();
    assert.deepEqual(sent('save_settings').map((r) => JSON.parse(r.args.json).notesDir), [notesDir, '/chosen']);
  }
  fresh({ notesDir: '' });
  answers.load_config = () => ({ settings: '{"notesDir": "~/Notizen"}', defaultDir: DIR, homeDir: null });
  await load();
  assert.equal(context.notesDir, DIR, 'without a home folder "~" names none');
});

test('a folder that cannot be listed at start gets nothing written: the notes stay in memory', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  fresh({ notesDir: '' });
  answers.load_config = () => ({ settings: '{"lang": "en", "notesDir": "/srv/locked"}', defaultDir: DIR, homeDir: '/home/ann' });
  answers.list_notes = () => {
    throw 'Permission denied (os error 13)';
  };
  await load();
  assert.deepEqual(notices, ['Saving failed: Permission denied (os error 13)']);
  assert.equal(cur().text, DEMO.en);
  assert.equal(context.notesDir, '');
  cur().text += '\n1 + 1';
  save();
  t.mock.timers.tick(5000);
  assert.equal(await flushAll(), false, 'the changes are not on disk');
  assert.deepEqual(sent().map((r) => r.cmd), ['load_config', 'list_notes']);
  assert.ok(state.notes.every((note) => note.dirty));
});

test('a failing load_config fails the load and changes nothing', async () => {
  fresh({ lang: 'de', notesDir: '' });
  systemLanguage('en-GB');
  answers.load_config = () => {
    throw 'no config folder';
  };
  await assert.rejects(load(), (error) => error === 'no config folder');
  assert.deepEqual([state.lang, context.lang, context.notesDir, state.notes], [null, 'de', '', []]);
  assert.deepEqual(sent().map((r) => r.cmd), ['load_config']);
});

test('removing a note: its file to the trash, nothing for a new note, whether it is gone', async () => {
  fresh();
  assert.equal(await removeNote(newNote('nie gespeichert')), true);
  assert.deepEqual(sent(), []);

  assert.equal(await removeNote(stored('Plan', 'x')), true);
  assert.deepEqual(
    sent().map((r) => [r.cmd, r.args]),
    [['delete_note', { dir: DIR, name: 'Plan' }]],
  );

  const answer = deferred();
  answers.delete_note = () => answer.promise;
  let done = false;
  const removing = removeNote(stored('Plan', 'x')).then((gone) => {
    done = true;
    return gone;
  });
  await Promise.resolve();
  assert.equal(done, false, 'waits for the answer');
  answer.reject('Read-only file system (os error 30)');
  assert.equal(await removing, false, 'the file stayed');
  assert.deepEqual(notices, ['Speichern fehlgeschlagen: Read-only file system (os error 30)']);
});
