// The note list's search: which notes match, the snippet under a hit, the date label, the order.
import assert from 'node:assert/strict';
import { test } from 'node:test';

// A zone far from UTC, so a label taken in UTC instead of local time shows; set before any date.
process.env.TZ = 'Asia/Tokyo';

const { matches, firstHit, snippet, termsOf, when, sortedNotes } = await import('../../../src/store/search.js');

test('the search terms: lower-cased words without blanks', () => {
  assert.deepEqual(termsOf('  Kg \t Miete  '), ['kg', 'miete']);
  assert.deepEqual(termsOf('   '), []);
});
const { DEMO } = await import('../../../src/texts/demo.js');

test('a note matches when its text holds every term, case ignored', () => {
  const cases = [
    ['Laufzeit der Anlage', ['lauf', 'zeit'], true],
    ['# Plan\nDie LAUFZEIT steigt', ['zeit', 'lauf'], true],
    ['Laufband', ['lauf', 'zeit'], false],
    ['# Miete & Strom', ['&'], true],
    ['anything', [], true],
  ];
  for (const [text, terms, expected] of cases) assert.equal(matches({ text }, terms), expected, `${text} ${terms}`);
});

test('the earliest hit wins, a tie going to the term typed first', () => {
  const cases = [
    ['abc kg abc', ['kg', 'abc'], { at: 0, len: 3 }],
    ['xx laufzeit', ['laufzeit', 'lauf'], { at: 3, len: 8 }],
    ['xx laufzeit', ['lauf', 'laufzeit'], { at: 3, len: 4 }],
    ['nothing here', ['kg'], null],
  ];
  for (const [low, terms, expected] of cases) assert.deepEqual(firstHit(low, terms), expected, `${low} ${terms}`);
});

test('the snippet is the first later line with a hit, cut 18 characters before it to 90', () => {
  const long = `${'a'.repeat(40)}kg${'b'.repeat(100)}`;
  const cases = [
    // the Prüfprotokoll line of the German demo note: hit at 61, snippet from 43
    [DEMO.de, ['prüfprotokoll'], '…len messen und im Prüfprotokoll eintragen, Abweichungen sofort an die Qualitätssicherung m'],
    ['# kg title\nno hit', ['kg'], ''],
    ['kg only in the title', ['kg'], ''],
    ['# Title\n   hit at 10 kg, then more  \nkg later', ['kg'], 'hit at 10 kg, then more'],
    [`# T\n${'x'.repeat(18)}kg`, ['kg'], `${'x'.repeat(18)}kg`],
    [`# T\n${'x'.repeat(19)}kg`, ['kg'], `…${'x'.repeat(18)}kg`],
    ['# T\nplain\nzwölf Kilo und mehr', ['kilo'], 'zwölf Kilo und mehr'],
    ['# T\nx\n' + long, ['kg'], `…${long.slice(22, 112)}`],
    ['# T\nline', [], ''],
  ];
  for (const [text, terms, expected] of cases) assert.equal(snippet(text, terms), expected, `${terms}`);
  assert.equal(snippet(DEMO.de, ['prüfprotokoll']).length, 91);
});

test('the date label shows the time for today and the local date otherwise', () => {
  const at = (...parts) => new Date(...parts).getTime();
  const now = at(2026, 11, 16, 18, 0);
  const cases = [
    [at(2026, 11, 16, 9, 5), 'de', 'Heute, 09:05'],
    [at(2026, 11, 16, 9, 5), 'en', 'Today, 09:05'],
    // 00:30 in Tokyo is the day before in UTC: still today here
    [at(2026, 11, 16, 0, 30), 'de', 'Heute, 00:30'],
    [at(2026, 11, 16, 23, 59), 'en', 'Today, 23:59'],
    [at(2026, 11, 15, 23, 59), 'de', '15.12.2026'],
    [at(2026, 11, 15, 23, 59), 'en', '15/12/2026'],
    [at(2025, 11, 16, 9, 5), 'de', '16.12.2025'],
    [at(2026, 0, 3, 9, 5), 'en', '03/01/2026'],
    [at(2026, 0, 3, 9, 5), 'fr', '03.01.2026'],
  ];
  for (const [ms, lang, expected] of cases) assert.equal(when(ms, now, lang), expected, `${new Date(ms)} ${lang}`);
});

test('notes sort newest first and notes of equal time keep their order', () => {
  const notes = [
    { id: 'a', updated: 5 },
    { id: 'b', updated: 9 },
    { id: 'c', updated: 5 },
    { id: 'd', updated: 1 },
    { id: 'e', updated: 9 },
  ];
  assert.deepEqual(sortedNotes(notes).map((note) => note.id), ['b', 'e', 'a', 'c', 'd']);
  assert.deepEqual(notes.map((note) => note.id), ['a', 'b', 'c', 'd', 'e'], 'the store order is left alone');
});
