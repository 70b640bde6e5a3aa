import { test } from 'node:test';
import assert from 'node:assert/strict';
import { convertNotes } from '../../../src/store/convert.js';

const note = (text, extra = {}) => ({ id: text, text, updated: 7, dirty: false, ...extra });

test('converting rewrites the calculating lines of every note and marks only changed notes', () => {
  const cases = [
    // [from, to, text, expected text]
    ['de', 'en', 'Arbeitszeit 2,5 h * 68 €/h\nVentilblock 1.240 €', 'Arbeitszeit 2.5 h * 68 €/h\nVentilblock 1,240 €'],
    ['de', 'en', '# Angebot 2,5\nSeite 1.5', '# Angebot 2,5\nSeite 1.5'],
    ['de', 'en', '2,5 h // 1,5 h Pause', '2.5 h // 1,5 h Pause'],
    ['en', 'de', 'round(2.567, 2)\n1. 2.5 kg', 'round(2,567; 2)\n1. 2,5 kg'],
    ['en', 'de', 'Just text', 'Just text'],
  ];
  for (const [from, to, text, expected] of cases) {
    const notes = [note(text), note('Notiz ohne Zahl')];
    convertNotes(notes, from, to);
    assert.deepEqual(notes.map((n) => [n.text, n.dirty, n.updated]), [
      [expected, expected !== text, 7],
      ['Notiz ohne Zahl', false, 7],
    ], text);
  }
});

test('a note already waiting to be written stays marked when its text needs no change', () => {
  const notes = [note('Text', { dirty: true })];
  convertNotes(notes, 'de', 'en');
  assert.deepEqual(notes[0], note('Text', { dirty: true }));
});
