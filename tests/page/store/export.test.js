import { test } from 'node:test';
import assert from 'node:assert/strict';
import { evaluate, setLang, t } from '../../../src/engine/index.js';
import { baseName, crlf, fileName, firstPath, lf, withResults } from '../../../src/store/export.js';

// An evaluation by hand: a string is a line's result text, 'err' an error, null a text line.
const lastOf = (...cells) => ({
  lines: cells.map((c) => (c === 'err' ? { err: 'Division durch 0' } : c === null ? null : { text: c, num: c })),
});

test('the note with its results: a column as wide as the longest result line', () => {
  setLang('de');
  const text = '# Einkauf\nBrot: 2 * 3\nx = 5\nnur Text\n1/0\n  \n\n';
  assert.equal(
    withResults(text, evaluate(text)),
    '# Einkauf\nBrot: 2 * 3   = 6\nx = 5         = 5\nnur Text\n1/0\n',
  );
});

test('the results column is at most 56 wide; a longer line is neither cut nor padded', () => {
  const long = `Summe ${'x'.repeat(60)}`;
  const at56 = 'y'.repeat(56);
  const CASES = [
    // [text, results, expected]
    [`${long}\nab`, ['9 €', '1'], `${long}   = 9 €\n${'ab'.padEnd(56)}   = 1\n`],
    [`${at56}\nab`, ['2', '3'], `${at56}   = 2\n${'ab'.padEnd(56)}   = 3\n`],
    // Lines without a result set no width, however long they are.
    [`${long}\nab\nc`, [null, '1', 'err'], `${long}\nab   = 1\nc\n`],
    ['a\n\nbb', ['1', null, '22'], 'a    = 1\n\nbb   = 22\n'],
  ];
  for (const [text, results, expected] of CASES) {
    assert.equal(withResults(text, lastOf(...results)), expected, JSON.stringify(text));
  }
});

test('a note without results is its text with the white space at its end cut and one line feed', () => {
  const CASES = [
    ['Einkauf  \nBrot  \n\n \t\n', 'Einkauf  \nBrot\n'],
    ['  eingerückt', '  eingerückt\n'],
    ['', '\n'],
    ['\n\n', '\n'],
  ];
  for (const [text, expected] of CASES) {
    assert.equal(withResults(text, lastOf(...text.split('\n').map(() => null))), expected);
    assert.equal(withResults(text, null), expected);
  }
  // Only errors: nothing is added, not even to the error lines.
  assert.equal(withResults('1/0\nfoo  ', lastOf('err', 'err')), '1/0\nfoo\n');
});

test('the export name comes from the title without the characters a file name cannot hold', () => {
  const CASES = [
    // [lang, text, with results, name]
    ['de', '# Kosten: Q1/2025?\n5 € + 3 €', false, 'Kosten Q12025.txt'],
    ['de', '# Kosten: Q1/2025?\n5 € + 3 €', true, 'Kosten Q12025 (mit Ergebnissen).txt'],
    ['de', '- [ ] *?*\nrest', false, 'Notiz.txt'],
    ['de', '// nur ein Kommentar\n\n', false, 'Neue Notiz.txt'],
    ['de', '', true, 'Neue Notiz (mit Ergebnissen).txt'],
    ['en', '"<>|"', true, 'Note (with results).txt'],
    ['en', '   \n', false, 'New note.txt'],
    ['en', '## a\\b  ', false, 'ab.txt'],
  ];
  for (const [lang, text, res, name] of CASES) {
    setLang(lang);
    assert.equal(fileName(text, res ? t('withRes') : ''), name, JSON.stringify(text));
  }
  setLang('de');
});

test('line ends: exports get CR LF everywhere, imports line feeds only', () => {
  assert.equal(crlf('a\nb\n\nc'), 'a\r\nb\r\n\r\nc');
  assert.equal(crlf(withResults('x = 1\n', lastOf('1', null))), 'x = 1   = 1\r\n');
  assert.equal(crlf(''), '');
  assert.equal(lf('a\r\nb\rc\n\rd\r\r\n'), 'a\nb\nc\n\nd\n\n');
  assert.equal(lf(''), '');
});

test('the chosen path of an open dialog and the file name shown in notices', () => {
  for (const [answer, path] of [[['/a.txt', '/b.txt'], '/a.txt'], [[], null], ['/a.txt', '/a.txt'], [null, null]]) {
    assert.equal(firstPath(answer), path);
  }
  const NAMES = [
    ['/home/ann/Kosten Q1.txt', 'Kosten Q1.txt'],
    ['C:\\Users\\ann\\x.md', 'x.md'],
    ['/tmp/a\\b.txt', 'b.txt'],
    ['nur.txt', 'nur.txt'],
  ];
  for (const [path, name] of NAMES) assert.equal(baseName(path), name);
});
