import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HELP, HELP_TAIL, KEYS } from '../../src/texts/help.js';

const shape = (help) => help.sections.map((s) => [s.rows.length, s.rows.every((r) => r.length === 2), Boolean(s.note)]);
const marks = (text) => text.split('`').length - 1;

test('the German and the English help correspond section by section and row by row', () => {
  assert.deepEqual(shape(HELP.en), shape(HELP.de));
  assert.deepEqual(shape(HELP.de), [[10, true, true], [3, true, true], [3, true, false], [4, true, false]]);
  assert.deepEqual(Object.keys(HELP_TAIL.en), Object.keys(HELP_TAIL.de));
});

test('every example and key mark is closed, and the keys are marked in both languages', () => {
  for (const lang of ['de', 'en']) {
    const { title, intro, sections } = HELP[lang];
    const texts = [title, intro, ...sections.flatMap((s) => [s.head, ...s.rows.flat(), s.note ?? ''])];
    assert.deepEqual(texts.filter((text) => marks(text) % 2), [], lang);
    const marked = new Set(texts.flatMap((text) => text.split('`').filter((_, i) => i % 2)));
    const keys = [...KEYS].filter((key) => marked.has(key)).sort();
    assert.deepEqual(keys, lang === 'de' ? ['Enter', 'K', 'Strg', '⇧'] : ['Ctrl', 'Enter', 'K', '⇧'], lang);
  }
});
