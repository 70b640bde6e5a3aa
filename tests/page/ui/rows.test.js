// The note list as data: the rows of any scrolled window are the rows of the whole list there,
// the window covers what is in sight, and a note changed in place (a typing pause) is listed anew.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setLang } from '../../../src/engine/index.js';
import { matches, snippet, sortedNotes, termsOf, when } from '../../../src/store/search.js';
import { sharedTitles, titleOf } from '../../../src/store/titles.js';
import { t } from '../../../src/texts/texts.js';
import { markHTML } from '../../../src/view/highlight.js';
import { listOf, rowOf, windowOf } from '../../../src/ui/rows.js';

// A small generator with a seed, so a failing case can be run again.
function random(seed) {
  let x = seed;
  return (n) => {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x % n;
  };
}

const WORDS = ['Miete', 'Strom', 'Plan', '<b>', 'Laufzeit', 'kg', '€', 'Zeit', ''];
const NOW = Date.UTC(2026, 5, 1, 12);

function folder(rnd, n) {
  return Array.from({ length: n }, (_, i) => {
    const lines = Array.from({ length: 1 + rnd(4) }, () => `${WORDS[rnd(WORDS.length)]} ${rnd(50)} ${WORDS[rnd(WORDS.length)]}`);
    return { id: `n${i}`, file: rnd(5) ? `Datei ${i}` : undefined, text: lines.join('\n'), updated: NOW - rnd(40) * 3600000 };
  });
}

// The whole list as it was drawn row by row from the store's own functions.
function fullRows(notes, query, active, lang) {
  const terms = termsOf(query);
  const shared = sharedTitles(notes);
  return sortedNotes(notes)
    .filter((note) => matches(note, terms))
    .map((note) => {
      const title = titleOf(note.text);
      return {
        id: note.id,
        title: markHTML(title, terms),
        name: title,
        file: note.file && shared.has(title) ? `${note.file}.calc` : null,
        snippet: markHTML(snippet(note.text, terms), terms),
        date: when(note.updated, NOW, lang),
        on: note.id === active,
      };
    });
}

const rowsOfWindow = (list, win) => list.shown.slice(win.from, win.to).map((note) => rowOf(list, note, NOW));

test('the rows of a scrolled window are the whole list\'s rows there, and the window covers the sight', () => {
  for (const [seed, lang] of [[1, 'de'], [2, 'en'], [3, 'de'], [4, 'en']]) {
    setLang(lang);
    const rnd = random(seed);
    const notes = folder(rnd, 300);
    for (const query of ['', 'miete', ' zeit  KG ', '<b>', 'nichts da']) {
      const active = notes[rnd(notes.length)].id;
      const list = listOf(notes, query, active, lang);
      const full = fullRows(notes, query, active, lang);
      const hits = full.length ? t('hits', full.length, notes.length) : t('noHits');
      assert.equal(list.hits, termsOf(query).length ? hits : '', `${seed} ${query}`);
      const heights = list.shown.map(() => 30 + rnd(60));
      const total = heights.reduce((a, b) => a + b, 0);
      for (let k = 0; k < 20; k++) {
        const [top, height, margin] = [rnd(total + 200), 1 + rnd(700), rnd(400)];
        const win = windowOf(heights, top, height, margin);
        const at = `${seed} ${query} top ${top} height ${height} margin ${margin}`;
        assert.deepEqual(rowsOfWindow(list, win), full.slice(win.from, win.to), at);
        const drawn = heights.slice(win.from, win.to).reduce((a, b) => a + b, 0);
        assert.equal(win.before + drawn + win.after, total, at);
        assert.ok(win.before <= Math.max(0, top - margin), at);
        assert.ok(win.to === heights.length || win.before + drawn >= top + height + margin, at);
      }
    }
  }
});

test('a note changed in place moves to the top with its new title, snippet and date', () => {
  setLang('de');
  const notes = folder(random(7), 50);
  const first = listOf(notes, 'zeit', null, 'de');
  const note = first.shown.at(-1);
  note.text = 'Neuer Titel\nZeitplan 3 h';
  note.updated = NOW + 1;
  const again = listOf(notes, 'zeit', null, 'de');
  assert.deepEqual(again.shown.map((n) => rowOf(again, n, NOW)), fullRows(notes, 'zeit', null, 'de'));
  assert.deepEqual(rowOf(again, again.shown[0], NOW), {
    id: note.id,
    title: 'Neuer Titel',
    name: 'Neuer Titel',
    file: null,
    snippet: '<mark>Zeit</mark>plan 3 h',
    date: when(NOW + 1, NOW, 'de'),
    on: false,
  });
});

test('an empty list has an empty window', () => {
  assert.deepEqual(windowOf([], 0, 500, 500), { from: 0, to: 0, before: 0, after: 0 });
});
