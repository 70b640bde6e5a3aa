import { test } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { setLang } from '../../src/engine/settings.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { convertText } from '../../src/engine/notation.js';
import { KW, OPS } from '../../src/engine/tokens.js';
import { UNITS } from '../../src/engine/units.js';
import { FUNCS, CONSTS, SCALE } from '../../src/engine/quantity.js';
import { t } from '../../src/texts/texts.js';

// A fixed seed keeps a failure reproducible.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let x = Math.imul(s ^ (s >>> 15), 1 | s);
    x = (x + Math.imul(x ^ (x >>> 7), 61 | x)) ^ x;
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
}

const PIECES = [
  ...KW.keys(), ...FUNCS.keys(), ...CONSTS.keys(), ...SCALE.keys(), ...Object.values(UNITS).flatMap((u) => u.names), ...OPS.keys(),
  '0', '1', '2', '5', '12', '1.234', '1,5', '.5', ',5', '2.5', '3,500', '20.12.2025', '1e3', '2E-3', '5k', '1e400',
  '->', '→', '²', '³', '.', ',', ':', '=', '#', '##', '//', '- ', '1. ', '[x] ', '[ ]', '(', ')', '\r', '\t', '\u00a0',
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
