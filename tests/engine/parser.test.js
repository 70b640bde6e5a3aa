import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tokenize } from '../../src/engine/tokens.js';
import { classify, Parser } from '../../src/engine/parser.js';
import { Q } from '../../src/engine/quantity.js';
import { CE } from '../../src/engine/errors.js';
import { fmtQ } from '../../src/engine/format.js';
import { inLang, errIn, readsBack } from './lang.js';

// Every result the tests below are shown, with its language, to be read back at the end.
const RESULTS = [];

// The line's result as the sheet shows it, or "!" and the error message.
function calc(src, { lang = 'de', vars = {}, prev = null } = {}) {
  return inLang(lang, () => {
    const ctx = { vars: new Map(Object.entries(vars)), prev, sum: () => Q(8), avg: () => Q(4) };
    const { toks } = classify(tokenize(src), ctx.vars);
    try {
      const { text } = fmtQ(new Parser(toks, ctx).line());
      RESULTS.push([text, lang]);
      return text;
    } catch (e) {
      if (e instanceof CE) return `!${e.message}`;
      throw e;
    }
  });
}

const err = (key, ...args) => errIn('de', key, ...args);

test('operator levels and their binding', () => {
  const cases = [
    ['2 + 3 * 4', '14'],
    ['(2 + 3) * 4', '20'],
    ['10 - 2 - 3', '5'],
    ['2 * 3 / 4', '1,5'],
    ['-2^2', '-4'],
    ['-3²', '-9'],
    ['2^-1', '0,5'],
    ['2^3^2', '512'],
    ['+5', '5'],
    ['--5', '5'],
    ['5 m^2', '5 m²'],
    ['5 m^(2)', '25 m²'],
    ['(32 mm / 2)²', '256 mm²'],
    ['(4 + 5) kg', '9 kg'],
    ['3 Mio €', '3.000.000,00 €'],
    ['2 tsd mio', '2.000.000.000'],
    ['2 * pi', '6,28'],
    ['sqrt 16', '4'],
    ['sqrt 16 + 9', '13'],
    ['sin 30°', '0,5'],
    ['min(3;5)', '3'],
    ['5 min', '5 min'],
    ['min * 5', '5 min'],
    ['€/h * 8 h', '8,00 €'],
    ['5 m/m', '5'],
    ['5 m/km', '5 m/km'],
    ['2 m * 3 m', '6 m²'],
    ['6 kg·m/s²', '6 kg·m/s²'],
    ['19 % von 500', '95'],
    ['19 % auf 500', '595'],
    ['20 % off 500', '400'],
    ['40 / 200 in %', '20 %'],
    ['5 m in cm', '500 cm'],
    ['5 m -> cm', '500 cm'],
    ['5 m → cm', '500 cm'],
    ['120 km/h in m/s', '33,33 m/s'],
    ['60 Hz in 1/h', '216.000 h⁻¹'],
    ['10 %', '10 %'],
    ['50 % %', '0,5 %'],
    ['50 % in %', '50 %'],
  ];
  for (const [src, want] of cases) assert.equal(calc(src), want, src);
});

test('English reads the same grammar in its notation', () => {
  assert.equal(calc('2.5 m * 2', { lang: 'en' }), '5 m');
  assert.equal(calc('round(2.567, 2)', { lang: 'en' }), '2.57');
  assert.equal(calc('min(3,500)', { lang: 'en' }), '3,500');
  assert.equal(calc('19 % of 500', { lang: 'en' }), '95');
  assert.equal(calc('19 % on 500', { lang: 'en' }), '595');
});

test('every error of the grammar, in both languages', () => {
  const cases = [
    ['2 pi', 'eUnexpected', 'pi'],
    ['2π', 'eUnexpected', 'π'],
    ['5 m in cm in mm', 'eUnexpected', 'in'],
    ['5 m to cm as mm', 'eUnexpected', 'as'],
    ['2 + 2 = 4', 'eUnexpected', '='],
    ['10:30', 'eUnexpected', '30'],
    ['5 +', 'eIncomplete'],
    ['', 'eIncomplete'],
    ['(5', 'eParen'],
    ['sqrt(16', 'eParen'],
    ['max(1;2', 'eParen'],
    ['5 m %', 'ePctUnit'],
    ['5 m in %', 'ePctConv'],
    ['5 in 1/2', 'eTarget'],
    ['2 * sqrt()', 'eOneArg', 'sqrt'],
    ['2^3 m', 'eExp'],
    ['vor', 'ePrev'],
    [')', 'eUnexpected', ')'],
    ['5 × )', 'eUnexpected', ')'],
    ['² 5', 'eUnexpected', '²'],
    ['mio', 'eUnexpected', 'mio'],
    ['5 m + 3 s', 'eUnits', 'm', 's'],
  ];
  for (const lang of ['de', 'en']) {
    for (const [src, key, ...args] of cases) assert.equal(calc(src, { lang }), errIn(lang, key, ...args), `${lang} ${src}`);
  }
  assert.equal(calc('19 % in €'), err('eUnits', '€', 'Zahl'));
  assert.equal(calc('19 % in €', { lang: 'en' }), errIn('en', 'eUnits', '€', 'number'));
});

test('every conversion word and arrow converts', () => {
  for (const word of ['in', 'to', 'als', 'as', 'nach', 'IN', '->', '→']) assert.equal(calc(`5 m ${word} cm`), '500 cm', word);
});

test('keywords, previous result, sum and average from the context', () => {
  assert.equal(calc('vor * 2', { prev: Q(21) }), '42');
  assert.equal(calc('ans + 1', { prev: Q(1), lang: 'en' }), '2');
  assert.equal(calc('Summe / 2'), '4');
  assert.equal(calc('Schnitt'), '4');
});

test('a variable that is also a unit is read by position', () => {
  const vars = { t: Q(2), x: Q(3000, new Map([['kg', 1]])) };
  assert.equal(calc('5 t', { vars }), '5 t');
  assert.equal(calc('t', { vars }), '2');
  assert.equal(calc('x in t', { vars }), '3 t');
  assert.equal(calc('10 m / t', { vars }), '5 m');
  assert.equal(calc('10 m / t'), '10 m/t');
  assert.equal(calc('(2 + 3) t', { vars }), err('eUnexpected', 't'));
});

test('classification keeps conversions and percentage words only in place', () => {
  const kept = (src, vars = {}) => {
    const { toks, unknown } = classify(tokenize(src), new Map(Object.entries(vars)));
    return [toks.map((tk) => (tk.t === 'num' ? tk.v : tk.s)).join(' '), unknown];
  };
  const cases = [
    ['Miete in Berlin 500', ['500', 3]],
    ['5 m in cm', ['5 m in cm', 0]],
    ['40 / 200 in %', ['40 / 200 in %', 0]],
    ['5 in 1/h', ['5 in 1 / h', 0]],
    ['5 in 2/h', ['5 2 / h', 1]],
    ['3 Äpfel von 4', ['3 4', 2]],
    ['19 % von 500', ['19 % von 500', 0]],
    ['Rabatt von 500', ['Rabatt von 500', 0], { Rabatt: Q(0.1, undefined, true) }],
    ['am 20.12.2025 5 €', ['5 €', 2]],
    ['Zylinder 245 €', ['245 €', 1]],
    ['Strecke 5 km in miles', ['5 km in', 2]],
    ['5 in', ['5', 1]],
  ];
  for (const [src, want, vars] of cases) assert.deepEqual(kept(src, vars), want, src);
});

test('classification names a target of unknown words and a number of the other notation', () => {
  const named = (lang, src) => inLang(lang, () => {
    const { toks, misread, targetWords } = classify(tokenize(src), new Map());
    return [toks.find((tk) => tk.t === 'kw' || tk.t === 'conv')?.target ?? null, targetWords, misread];
  });
  const cases = [
    ['de', '100 km/h in mph per', ['mph', 2, null]],
    ['de', '5 m → Ellen', ['Ellen', 1, null]],
    ['de', '5 m → Ellen 20.12.2025', [null, 0, null]],
    ['de', 'Miete in Berlin 500', [null, 0, null]],
    ['de', '2 * 1.25 €', [null, 0, '1.25']],
    ['de', '1.25 / 2', [null, 0, '1.25']],
    ['de', '2 (1.25) 20.12.2025 - 1', [null, 0, null]],
    ['en', '2 * 1.25 + 1.234,5 ^ 2', [null, 0, null]],
    ['en', '3 ^ 1.234.567,5', [null, 0, '1.234.567,5']],
  ];
  for (const [lang, src, want] of cases) assert.deepEqual(named(lang, src), want, `${lang} ${src}`);
});

test('a conversion into an unknown word fails with the target error naming it', () => {
  assert.equal(calc('100 km/h in mph'), err('eTargetWord', 'mph'));
  assert.equal(calc('100 km/h in mph', { lang: 'en' }), errIn('en', 'eTargetWord', 'mph'));
});

test('words are classified in any letter case, prototype names are unknown', () => {
  const { toks, unknown } = classify(tokenize('SUMME PI Sqrt KM MIO constructor __proto__ toString hasOwnProperty'), new Map());
  assert.deepEqual(toks.map((tk) => tk.t === 'kw' ? tk.k : [tk.unit, tk.func, tk.cons !== undefined, tk.scale ?? null]), [
    'sum', [null, null, true, null], [null, 'sqrt', false, null], ['km', null, false, null], [null, null, false, 1e6],
  ]);
  assert.equal(unknown, 4);
});

readsBack('line results', RESULTS);
