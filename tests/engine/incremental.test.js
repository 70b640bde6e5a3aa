import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { evaluateInParts, evaluateIncremental } from '../../src/engine/incremental.js';
import { applyRates } from '../../src/engine/rates.js';
import { setLang, setDecimals } from '../../src/engine/options.js';
import { UNITS, FX } from '../../src/engine/units.js';
import { inLang, withDecimals } from './lang.js';
import { generator } from '../seeded.js';

function setRates(eur) {
  context.state.rates = eur && { date: '2025-12-19', fetched: 0, eur };
  applyRates();
}

afterEach(() => {
  setRates(null);
  setLang('de');
  setDecimals('auto');
});

// Lines that carry state to the lines below them: variables defined, used and redefined, sums and
// averages of blocks, the previous result, rate lines and their currencies, percentages, errors
// (an infinite variable among them) and text; with the numbers of each language.
const LINES = {
  de: [
    'x = 5 €', 'x = 7,5 kg', 'x = 10^400', 'y = x * 2', 'z = y + 3', 'x', 'x in g', 'Preis = 12,50 €',
    'preis * 2', 'Summe', 'Schnitt', 'gesamt', 'vor', 'vor * 2', 'vor Ort prüfen', 'Brutto: Summe + 19 %',
    '1 USD = 0,86 €', '1 USD = 0,9 CHF', '1 CHF = 1,07 €', '1 USD = 0,86', '100 $ in €', '50 USD + 3 CHF',
    '', '', '   ', '# Kopf', '## Teil 2', '- 3 kg', '- [x] 2,5 h * 68 €/h', '1. 4 m', '19 %', 'Rabatt = 3 %',
    '5 € + 3 m', 'Zylinder 245 €', 'Text ohne Rechnung', '1.240,5 €', '3,14159 m in cm', 'sqrt(16) + pi',
    '12 km / 2 h', 'Summe in $', '// 5 + 5', 'a = Summe', 'a + y', 'Summe = 5', 'Kraft: 6 bar * 8 cm²',
    '0,000001234 m', '1e20 €', 'z =', 'Schnitt * 3 kg', 'r = 19 %', 'r = 0,19', 'r', '0,19', 'vor * 100 €',
  ],
  en: [
    'x = 5 €', 'x = 7.5 kg', 'x = 10^400', 'y = x * 2', 'z = y + 3', 'x', 'x in g', 'Price = 12.50 $',
    'price * 2', 'sum', 'average', 'total', 'prev', 'prev * 2', '1 USD = 0.86 €', '1 USD = 0.9 CHF',
    '1 CHF = 1.07 €', '100 $ in €', '50 USD + 3 CHF', '', '', '# Head', '- 3 kg', '- [ ] 2.5 h * 68 €/h',
    '2) 4 m', '19 %', 'Discount = 3 %', '5 € + 3 m', 'Cylinder 245 €', 'plain text', '1,240.5 €',
    '3.14159 m in cm', 'sqrt(16) + pi', '12 km / 2 h', 'sum in $', '// 5 + 5', 'a = sum', 'a + y',
    'sum = 5', 'Force: 6 bar * 8 cm²', '20 % of 50 €', 'z =', 'mean * 3 kg', 'r = 19 %', 'r = 0.19',
    'r', '0.19', 'prev * 100 €',
  ],
};
const CHARS = '0123456789,. +-*/=%€$\n\nkgmxyzS#';

// One random edit of a note's text: whole lines inserted, deleted, replaced or pasted, or one
// character typed or deleted anywhere, line breaks included.
function edit(text, g, lang) {
  const lines = text.split('\n');
  const at = g.int(lines.length + 1);
  const line = () => g.pick(LINES[lang]);
  const ops = [
    () => lines.splice(at, 0, line()),
    () => lines.splice(Math.min(at, lines.length - 1), 1 + g.int(3)),
    () => lines.splice(Math.min(at, lines.length - 1), 1, line()),
    () => lines.splice(at, 0, ...Array.from({ length: 2 + g.int(8) }, line)),
    () => {
      const i = g.int(text.length + 1);
      return (text = text.slice(0, i) + g.pick(CHARS) + text.slice(i));
    },
    () => {
      const i = g.int(text.length);
      return (text = text.slice(0, i) + text.slice(i + 1));
    },
  ];
  // A long note mostly shrinks, so that the notes stay small enough to check thousands of edits.
  const op = lines.length > 60 && g.next() < 0.5 ? 1 : g.int(ops.length);
  ops[op]();
  return op < 4 ? lines.join('\n') : text;
}

const fxNow = () => FX.map((sym) => UNITS[sym].f);
const RATES = [null, { USD: 0.92, CHF: 1.05 }, { USD: 0.9 }];

// The settings an edit may come with: mostly none, sometimes another language, decimals or rates.
function maybeResettle(g) {
  const r = g.next();
  if (r < 0.02) setLang(g.pick(['de', 'en']));
  else if (r < 0.04) setDecimals(g.pick(['auto', '0', '2', '4']));
  else if (r < 0.06) setRates(g.pick(RATES));
}

function check(inc, text, where) {
  const fx = fxNow();
  const full = evaluate(text);
  assert.deepEqual(inc.lines, full.lines, where);
  assert.deepEqual([...inc.names], [...full.names], where);
  assert.equal(inc.count, full.count, where);
  // Rate lines leave their factors to what runs after the evaluation.
  assert.deepEqual(fx, fxNow(), where);
}

// The line starts of a result, and the lines it says changed: all others are the lines of the
// text it was computed from, in their places.
function checkChange(result, text, where) {
  const lines = text.split('\n');
  const starts = [0];
  for (const line of lines) starts.push(starts[starts.length - 1] + line.length + 1);
  assert.deepEqual([...result.starts], starts, `${where}: line starts`);
  const { since, from, was, now } = result.change;
  const old = since.split('\n');
  assert.deepEqual(lines.slice(0, from), old.slice(0, from), `${where}: lines before the change`);
  assert.deepEqual(lines.slice(now), old.slice(was), `${where}: lines after the change`);
  assert.equal(lines.length - now, old.length - was, where);
}

test('an evaluation from the previous result equals a whole evaluation after every random edit', () => {
  const EDITS = 600;
  for (const seed of [1, 2, 3, 4, 5, 6]) {
    const g = generator(seed);
    setLang(seed % 2 ? 'de' : 'en');
    setRates(g.pick(RATES));
    let text = Array.from({ length: 10 + g.int(40) }, () => g.pick(LINES[context.lang])).join('\n');
    let last = evaluateIncremental(null, text);
    // Earlier results too, as undo brings a note back to one of them.
    const older = [last];
    for (let i = 0; i < EDITS; i++) {
      maybeResettle(g);
      text = edit(text, g, context.lang);
      const from = g.next() < 0.05 ? g.pick(older) : last;
      const before = text;
      last = evaluateIncremental(from, text);
      check(last, text, `seed ${seed}, edit ${i}`);
      if (from === older[older.length - 1] && last.change) checkChange(last, before, `seed ${seed}, edit ${i}`);
      older.push(last);
      if (older.length > 8) older.shift();
    }
  }
});

test('a change of language, decimals or rates since the previous result counts for every line', () => {
  const cases = [
    ['language', '1,5 kg\nx = 2,5\nx * 2', () => setLang('en')],
    ['decimals', '1 / 3\nSumme', () => setDecimals('4')],
    ['rates', '100 $ in €\nSumme', () => setRates({ USD: 0.92 })],
  ];
  for (const [what, text, change] of cases) {
    const before = evaluateIncremental(null, text);
    change();
    const after = evaluateIncremental(before, text);
    check(after, text, what);
    assert.notDeepEqual(after.lines, before.lines, what);
  }
});

test('a first evaluation without a previous result is a whole one', () => {
  for (const previous of [null, undefined, { lines: [], names: new Set(), count: 0 }]) {
    withDecimals('2', () => inLang('en', () => check(evaluateIncremental(previous, 'x = 3 m\nx * 2\nsum'), 'x = 3 m\nx * 2\nsum')));
  }
});

test('an evaluation in parts shows the lines done so far, then equals a whole evaluation and goes on from there', () => {
  for (const seed of [11, 12, 13]) {
    const g = generator(seed);
    setLang(seed % 2 ? 'de' : 'en');
    setRates(g.pick(RATES));
    let text = Array.from({ length: 200 + g.int(300) }, () => g.pick(LINES[context.lang])).join('\n');
    const full = evaluate(text);
    const job = evaluateInParts(text);
    let done = false;
    while (!done) {
      done = job.more(1 + g.int(60));
      const { lines, count, partial } = job.result;
      if (!done) {
        assert.equal(partial, true);
        assert.deepEqual(lines, full.lines.slice(0, lines.length), `seed ${seed}: the lines done so far`);
        assert.equal(count, full.lines.slice(0, lines.length).filter((r) => r !== null && r.err === undefined).length);
      }
    }
    check(job.result, text, `seed ${seed}: all parts done`);
    let last = job.result;
    for (let i = 0; i < 50; i++) {
      text = edit(text, g, context.lang);
      last = evaluateIncremental(last, text);
      check(last, text, `seed ${seed}, edit ${i} after the parts`);
    }
  }
});

// Notes of assignments and the lines that read them, far apart, and edits of the values assigned:
// a digit typed or taken back at an assignment's end, handed over as the span the editor knows.
const VARIABLES = ['a', 'b', 'c', 'd'];
function assignmentNote(g) {
  const line = () => {
    const v = g.pick(VARIABLES);
    return g.pick([`${v} = ${1 + g.int(9)}`, `${v} = ${g.pick(VARIABLES)} * 2`, `${v} + 1`, `${v} kg`, 'Text', '', 'Summe', 'vor * 2']);
  };
  return Array.from({ length: 40 + g.int(200) }, line).join('\n');
}

function editAssignment(text, g) {
  const ends = [...text.matchAll(/^[a-d] = [^\n]*$/gm)].map((m) => m.index + m[0].length);
  if (!ends.length) return { text: `a = 1\n${text}`, span: { from: 0, to: 0, length: 6 } };
  const at = g.pick(ends);
  if (g.next() < 0.5 && /\d/.test(text[at - 1])) return { text: text.slice(0, at - 1) + text.slice(at), span: { from: at - 1, to: at, length: 0 } };
  return { text: text.slice(0, at) + g.int(10) + text.slice(at), span: { from: at, to: at, length: 1 } };
}

test('edits of assigned values evaluate to what a whole evaluation gives, the lines that read them included', () => {
  for (const seed of [21, 22, 23]) {
    const g = generator(seed);
    setLang('de');
    let text = assignmentNote(g);
    let last = evaluateIncremental(null, text);
    for (let i = 0; i < 1000; i++) {
      const edited = editAssignment(text, g);
      text = edited.text;
      last = evaluateIncremental(last, text, edited.span);
      check(last, text, `seed ${seed}, edit ${i}`);
    }
  }
});
