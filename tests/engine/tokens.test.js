import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inLang } from './lang.js';
import { tokenize, isWordNum, KW } from '../../src/engine/tokens.js';

const tokensIn = (lang, s) => inLang(lang, () => tokenize(s));

// Compact view: numbers as values, separators as ";", words as "w:…", others by their text.
function brief(lang, s) {
  return tokensIn(lang, s).map((tk) => {
    if (tk.t === 'num') return tk.v;
    if (tk.t === 'word') return `w:${tk.s}`;
    if (tk.t === 'op') return tk.v;
    return `${tk.t}:${tk.s}`;
  });
}

test('numbers read in both notations', () => {
  const cases = [
    ['2,5', [2.5], [2, ';', 5]],
    ['2.5', ['w:2.5'], [2.5]],
    ['1.200', [1200], [1.2]],
    ['12.500', [12500], [12.5]],
    ['1.234,5', [1234.5], [1.234, ';', 5]],
    ['1,234.5', ['w:1,234.5'], [1234.5]],
    ['1.234.567,89', [1234567.89], ['w:1.234.567,89']],
    ['1,234,567', ['w:1,234,567'], [1234567]],
    ['3,500', [3.5], [3500]],
    ['0.500', ['w:0.500'], [0.5]],
    ['20.12.2025', ['w:20.12.2025'], ['w:20.12.2025']],
    [',5', [0.5], [';', 5]],
    ['.5', [5], [0.5]],
    ['1,5e3', [1500], [1, ';', 5000]],
    ['2E-3', [0.002], [0.002]],
    ['5.', [5], [5]],
    ['1,2,3', ['w:1,2,3'], [1, ';', 2, ';', 3]],
  ];
  for (const [src, de, en] of cases) {
    assert.deepEqual(brief('de', src), de, `de ${src}`);
    assert.deepEqual(brief('en', src), en, `en ${src}`);
  }
});

test('number reading that restarts inside one digit run', () => {
  const cases = [
    ['en', '1,234,56', [1, ';', 234, ';', 56]],
    ['en', '1234,125,034.5', [1234, ';', 125034.5]],
    ['en', '034,123,252', [34, ';', 123252]],
  ];
  for (const [lang, src, want] of cases) assert.deepEqual(brief(lang, src), want, `${lang} ${src}`);
});

test('a point or comma after a grouped number is punctuation', () => {
  const cases = [
    ['de', '1.234,5.', [1234.5]],
    ['de', 'Miete: 1.234,56.', ['id:Miete', 1234.56]],
    ['de', '1.234.567.', [1234567]],
    ['de', '1.034.567.', [1034567]],
    ['de', '1.234.5678', ['w:1.234.5678']],
    ['en', '1,234,567.5,6', [1234567.5, ';', 6]],
    ['en', 'max(1,200.50, 900)', ['id:max', '(', 1200.5, ';', 900, ')']],
    ['en', 'min(1,000, 2)', ['id:min', '(', 1000, ';', 2, ')']],
    ['en', '1,000,', [1000, ';']],
  ];
  for (const [lang, src, want] of cases) assert.deepEqual(brief(lang, src), want, `${lang} ${src}`);
});

test('a German 1.5e3 is the text 1.5 and the word e3', () => {
  assert.deepEqual(brief('de', '1.5e3'), ['w:1.5', 'id:e3']);
});

test('the thousands suffix k', () => {
  const cases = [
    ['de', '5k', [5000]],
    ['de', '2,5k', [2500]],
    ['de', '5k€', [5000, 'id:€']],
    ['de', '5kg', [5, 'id:kg']],
    ['de', '5 k', [5, 'id:k']],
    ['de', '5K', [5, 'id:K']],
    ['en', '.5k', [500]],
  ];
  for (const [lang, src, want] of cases) assert.deepEqual(brief(lang, src), want, src);
  const [tk] = tokensIn('de', '2,5k');
  assert.equal(tk.s, '2,5');
});

test('names, signs, arrows and powers', () => {
  const cases = [
    ['πr', ['id:π', 'id:r']],
    ['m2 CO2 x1', ['id:m2', 'id:CO2', 'id:x1']],
    ['5 U/min', [5, 'id:U/min']],
    ['U/minute', ['id:U', '/', 'id:minute']],
    ['20°C 5°F 30° °Cx', [20, 'id:°C', 5, 'id:°F', 30, 'id:°', 'id:°', 'id:Cx']],
    ['$€£¥₿', ['id:$', 'id:€', 'id:£', 'id:¥', 'id:₿']],
    ['5 m -> cm → mm', [5, 'id:m', 'conv:->', 'id:cm', 'conv:→', 'id:mm']],
    ['cm² m³', ['id:cm', 'pow:²', 'id:m', 'pow:³']],
    ['µm μs Ωx Größe', ['id:µm', 'id:μs', 'id:Ωx', 'id:Größe']],
  ];
  for (const [src, want] of cases) assert.deepEqual(brief('de', src), want, src);
});

test('a superscript power right after a number, a name or ")" is its exponent', () => {
  const cases = [
    ['de', '10⁻⁷', [1e-7]],
    ['de', '1,5·10²⁰', [1.5e20]],
    ['en', '1.5·10²⁰', [1.5e20]],
    ['de', '2·10⁻⁷ %', [2e-7, '%']],
    ['de', '2 · 10⁻⁷', [2, '*', 1e-7]],
    ['de', '2·10²x', [200, 'id:x']],
    ['de', '2·103', [2, '*', 103]],
    ['de', '10⁻²⁰', [1e-20]],
    ['de', '2³⁴', [2 ** 34]],
    ['de', '2²', [4]],
    ['de', '5k²', [25e6]],
    ['de', '3¹', [3]],
    ['de', '7⁰', [1]],
    ['de', '(2)⁻¹', ['(', 2, ')', 'pow:⁻¹']],
    ['de', '(2)²⁰', ['(', 2, ')', 'pow:²⁰']],
    ['de', '10 ⁻⁷', [10]],
    ['de', '10⁻', [10]],
    ['de', 'x⁻¹', ['id:x', 'pow:⁻¹']],
    ['de', 'm²⁰', ['id:m', 'pow:²⁰']],
    ['de', 'm⁴ s⁻¹ h⁻¹²', ['id:m', 'pow:⁴', 'id:s', 'pow:⁻¹', 'id:h', 'pow:⁻¹²']],
    ['de', '€⁻¹ °C⁻¹ U/min² π⁴', ['id:€', 'pow:⁻¹', 'id:°C', 'pow:⁻¹', 'id:U/min', 'pow:²', 'id:π', 'pow:⁴']],
    ['en', 's⁻⁰.⁵ (2)⁰.²⁵', ['id:s', 'pow:⁻⁰.⁵', '(', 2, ')', 'pow:⁰.²⁵']],
    ['de', 'm ⁴ m⁻ m.⁴', ['id:m', 'id:m', 'id:m']],
    ['de', '10⁰.⁵ 2·10⁰.⁵', [10 ** 0.5, 2, '*', 10 ** 0.5]],
    ['de', '20.12.2025²', ['w:20.12.2025', 'pow:²']],
  ];
  for (const [lang, src, want] of cases) assert.deepEqual(brief(lang, src), want, `${lang} ${src}`);
  const [tk] = tokensIn('de', '1,5²⁰');
  assert.equal(tk.s, '1,5');
  const powers = tokensIn('en', 'm⁴ s⁻¹ (1)²⁰ h⁻⁰.⁵ m²').filter((t) => t.t === 'pow');
  assert.deepEqual(powers.map((t) => t.v), [4, -1, 20, -0.5, 2]);
});

test('a currency sign right before a number is its unit', () => {
  const cases = [
    ['en', '£1.40', [1.4, 'id:£']],
    ['de', '€3,50', [3.5, 'id:€']],
    ['en', 'Rent: £950', ['id:Rent', 950, 'id:£']],
    ['en', '$25 + $1,200.50', [25, 'id:$', '+', 1200.5, 'id:$']],
    ['de', '¥5k ₿0,5', [5000, 'id:¥', 0.5, 'id:₿']],
    ['en', '-£.5', ['-', 0.5, 'id:£']],
    ['de', '$ 100', ['id:$', 100]],
    ['de', '€/h', ['id:€', '/', 'id:h']],
    ['de', '€20.12.2025', ['id:€', 'w:20.12.2025']],
    ['de', '5 €3', [5, 3, 'id:€']],
  ];
  for (const [lang, src, want] of cases) assert.deepEqual(brief(lang, src), want, `${lang} ${src}`);
});

test('operators are normalised and keep the typed character', () => {
  const toks = tokensIn('de', '1 − 2 – 3 × 4 · 5 ⋅ 6 ÷ 7 ^ (8) % ; =');
  const ops = toks.filter((tk) => tk.t === 'op');
  assert.deepEqual(ops.map((tk) => tk.v), ['-', '-', '*', '*', '*', '/', '^', '(', ')', '%', ';', '=']);
  assert.deepEqual(ops.map((tk) => tk.s), ['−', '–', '×', '·', '⋅', '÷', '^', '(', ')', '%', ';', '=']);
});

test('a colon and stray characters give no token; Unicode spaces are skipped', () => {
  assert.deepEqual(brief('de', '10:30'), [10, 30]);
  assert.deepEqual(brief('de', '!?#[]"5\u00a0\u2009\t+\u30003'), [5, '+', 3]);
});

test('English min(3,500) is one argument, min(3, 500) two', () => {
  assert.deepEqual(brief('en', 'min(3,500)'), ['id:min', '(', 3500, ')']);
  assert.deepEqual(brief('en', 'min(3, 500)'), ['id:min', '(', 3, ';', 500, ')']);
  assert.deepEqual(brief('de', 'min(3,5)'), ['id:min', '(', 3.5, ')']);
});

test('isWordNum per language', () => {
  const cases = [
    ['20.12.2025', true, true],
    ['1.200,50', false, false],
    ['1.2.3', true, true],
    ['1.2', true, false],
    ['1,2,3', true, false],
    ['5.', false, false],
    ['5,', false, false],
    ['1.234.', false, false],
  ];
  for (const [run, de, en] of cases) {
    assert.equal(isWordNum(run, 'de'), de, `de ${run}`);
    assert.equal(isWordNum(run, 'en'), en, `en ${run}`);
  }
});

test('keywords are a map: prototype names are no keywords', () => {
  assert.equal(KW.get('summe'), 'sum');
  assert.equal(KW.get('off'), 'ab');
  assert.equal(KW.get('ab'), undefined);
  for (const w of ['constructor', '__proto__', 'toString', 'hasOwnProperty']) assert.equal(KW.has(w), false);
});
