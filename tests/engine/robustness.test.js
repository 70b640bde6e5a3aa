import { test } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { setLang } from '../../src/engine/options.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { convertText } from '../../src/engine/notation.js';
import { KW, OPS } from '../../src/engine/tokens.js';
import { UNITS } from '../../src/engine/units.js';
import { Q, FUNCS, CONSTS, SCALE } from '../../src/engine/quantity.js';
import { fmtQ } from '../../src/engine/format.js';
import { t } from '../../src/texts/texts.js';
import { inLang, withDecimals, readBack } from './lang.js';
import { rng } from '../random.js';

const PIECES = [
  ...KW.keys(), ...FUNCS.keys(), ...CONSTS.keys(), ...SCALE.keys(), ...Object.values(UNITS).flatMap((u) => u.names), ...OPS.keys(),
  '0', '1', '2', '5', '12', '1.234', '1,5', '.5', ',5', '2.5', '3,500', '20.12.2025', '1e3', '2E-3', '5k', '1e400',
  '->', '→', '²', '³', '⁻', '⁷', '²⁰', '·10⁻⁷', ')⁻¹', '.', ',', ':', '=', '#', '##', '//', '- ', '1. ', '[x] ', '[ ]', '(', ')', '\r', '\t', '\u00a0',
  'x', 'y', 'Preis', 'Summe', 'k', 'e', 'ä', '!', '?', '"', '„', '🙂', '\\', '$', '{', '}', '1 USD = ', 'x = ', 'y=',
];

// Half of the pieces come from a smaller pool so that many lines calculate.
const CALC = ['1', '2', '3,5', '4.5', '10', '+', '-', '*', '/', '^', '%', '(', ')', 'm', 'kg', 's', '€', 'USD', 'h', 'in', 'x'];

function randomLine(next) {
  const n = 1 + Math.floor(next() * 10);
  let s = '';
  for (let i = 0; i < n; i++) {
    const pool = next() < 0.5 ? CALC : PIECES;
    s += pool[Math.floor(next() * pool.length)];
    if (next() < 0.6) s += ' ';
  }
  return s;
}

test('random lines of the engine\'s own words end as result, calculation error or text, and convert', () => {
  const next = rng(20251219);
  for (const lang of ['de', 'en']) {
    setLang(lang);
    const generic = t('eGeneric');
    for (let note = 0; note < 150; note++) {
      const lines = Array.from({ length: 20 }, () => randomLine(next));
      const r = evaluate(lines.join('\n'));
      assert.equal(r.lines.length, lines.length);
      const converted = convertText(lines.join('\n'), lang, lang === 'de' ? 'en' : 'de').split('\n');
      assert.equal(context.lang, lang);
      assert.equal(converted.length, lines.length);
      r.lines.forEach((e, i) => e === null && assert.equal(converted[i], lines[i], 'a text line stays as written'));
      r.lines.forEach((e, i) => {
        const where = `${lang}: ${JSON.stringify(lines[i])}`;
        if (e === null) return;
        if ('err' in e) {
          assert.ok(typeof e.err === 'string' && e.err && e.err !== generic, where);
        } else {
          assert.ok(typeof e.text === 'string' && typeof e.num === 'string' && e.text.includes(e.num), where);
        }
      });
    }
  }
  setLang('de');
});

// Unit maps of results: none, single units, money and no money, compound units with powers.
const RESULT_UNITS = [
  [], [['m', 1]], [['kg', 1]], [['€', 1]], [['USD', 1]], [['ct', 1]], [['BTC', 1]], [['Stk', 1]],
  [['km', 1], ['h', -1]], [['kg', 1], ['m', 1], ['s', -2]], [['m', 2]], [['cm', 3]], [['€', 1], ['Stk', -1]],
];

test('random results in both languages and every decimals setting read back to themselves', () => {
  const next = rng(20251220);
  for (let i = 0; i < 800; i++) {
    const x = (next() < 0.5 ? -1 : 1) * (1 + next() * 9) * 10 ** Math.floor(next() * 34 - 12);
    const units = RESULT_UNITS[Math.floor(next() * RESULT_UNITS.length)];
    const q = Q(x, new Map(units));
    for (const lang of ['de', 'en']) {
      for (const dec of ['auto', '0', '1', '2', '3', '4']) {
        const { text } = withDecimals(dec, () => inLang(lang, () => fmtQ(q)));
        assert.equal(readBack(text, lang, dec), text, `${lang} ${dec} ${x}`);
      }
    }
  }
});

test('a percentage in the scientific form reads back to itself', () => {
  for (const x of [1.5e18, 1e-9, -2.5e-12, 1.2346e13]) {
    for (const lang of ['de', 'en']) {
      const text = inLang(lang, () => fmtQ(Q(x, new Map(), true)).text);
      assert.match(text, /·10.*%$/);
      assert.equal(readBack(text, lang), text, `${lang} ${x}`);
    }
  }
});
