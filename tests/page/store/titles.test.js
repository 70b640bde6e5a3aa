import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setLang } from '../../../src/engine/index.js';
import { exportName, fileTitle, sharedTitles, titleOf } from '../../../src/store/titles.js';

const emoji = '\u{1F600}';
const long = 'x'.repeat(80);

// [text, title, wanted file name]
const CASES = [
  ['# Einkauf\nmehr', 'Einkauf', 'Einkauf'],
  ['\n  \n// Notiz zu Q3\n## Stand 2025\nText', 'Stand 2025', 'Stand 2025'],
  ['###\n# Später', 'Neue Notiz', 'Neue Notiz'],
  ['', 'Neue Notiz', 'Neue Notiz'],
  ['// nur Kommentar\n   ', 'Neue Notiz', 'Neue Notiz'],
  ['- [x] Termin: Montag/Dienstag', 'Termin: Montag/Dienstag', 'Termin- Montag-Dienstag'],
  ['3) [ ] a?*<>|b', 'a?*<>|b', 'a-b'],
  ['  * Liste  ', 'Liste', 'Liste'],
  ['12. Punkt', 'Punkt', 'Punkt'],
  ['#hashtag ohne Blank', 'hashtag ohne Blank', 'hashtag ohne Blank'],
  ['::', '::', '-'],
  ['"Zitat"', '"Zitat"', '-Zitat-'],
  ['C:\\Temp\\x', 'C:\\Temp\\x', 'C-Temp-x'],
  [long, 'x'.repeat(60), 'x'.repeat(60)],
  ['x'.repeat(58) + ':' + long, 'x'.repeat(58) + ':x', 'x'.repeat(58) + '-x'],
  // A cut at 60 units would split the pair: the title ends before it.
  ['x'.repeat(59) + emoji + 'y', 'x'.repeat(59), 'x'.repeat(59)],
  ['x'.repeat(58) + emoji + 'y', 'x'.repeat(58) + emoji, 'x'.repeat(58) + emoji],
];

test('title and wanted file name of a note', () => {
  setLang('de');
  for (const [text, title, file] of CASES) {
    assert.equal(titleOf(text), title, JSON.stringify(text));
    assert.equal(fileTitle({ text }), file, JSON.stringify(text));
  }
});

test('the fallback texts follow the interface language', () => {
  setLang('en');
  assert.equal(titleOf('# \n'), 'New note');
  assert.equal(exportName('/', ''), 'Note.txt');
  setLang('de');
});

test('export name drops the forbidden characters and adds the suffix', () => {
  setLang('de');
  const CASES_EXPORT = [
    ['Kosten: Q1/2025?', '', 'Kosten Q12025.txt'],
    ['Kosten: Q1/2025?', ' (mit Ergebnissen)', 'Kosten Q12025 (mit Ergebnissen).txt'],
    ['*?*', '', 'Notiz.txt'],
    ['Neue Notiz', '', 'Neue Notiz.txt'],
  ];
  for (const [title, suffix, name] of CASES_EXPORT) assert.equal(exportName(title, suffix), name);
});

test('titles that two notes share, whatever else their texts hold', () => {
  setLang('de');
  const notes = ['# Plan\nalt', 'Plan\nneu', '# plan', '', '// x\n\n', 'Einkauf'].map((text) => ({ text }));
  assert.deepEqual([...sharedTitles(notes)], ['Plan', 'Neue Notiz']);
  assert.deepEqual([...sharedTitles(notes.slice(2))], ['Neue Notiz']);
});
