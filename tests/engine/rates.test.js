import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { applyRates, fmtDate } from '../../src/engine/rates.js';
import { UNITS, FX } from '../../src/engine/units.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { inLang } from './lang.js';

afterEach(() => {
  context.state.rates = null;
  applyRates();
});

test('stored rates become factor and loaded factor; missing and non-positive ones none', () => {
  context.state.rates = { date: '2025-12-19', fetched: 1, eur: { GBP: 1.25, USD: 0.9, CHF: 0, JPY: -1, XYZ: 3, BTC: 50000 } };
  applyRates();
  assert.deepEqual([UNITS.GBP.f, UNITS.GBP.base, UNITS.USD.f, UNITS.BTC.f], [1.25, 1.25, 0.9, 50000]);
  for (const sym of ['CHF', 'JPY', 'ETH']) assert.ok(Number.isNaN(UNITS[sym].f) && Number.isNaN(UNITS[sym].base), sym);
  assert.equal(UNITS['€'].f, 1);
});

test('no stored rates, or a record without its map, leave every currency without rate', () => {
  for (const rates of [null, { date: '2025-12-19' }, { eur: null }]) {
    context.state.rates = { eur: { USD: 2 } };
    applyRates();
    context.state.rates = rates;
    applyRates();
    assert.ok(FX.every((sym) => Number.isNaN(UNITS[sym].f)), JSON.stringify(rates));
  }
});

test('every exchange-rate currency converts with a stored rate and asks for one without', () => {
  const inEuro = (sym) => evaluate(`2 ${sym} in €`).lines[0];
  for (const sym of FX) assert.match(inEuro(sym).err, new RegExp(`^Kein Kurs für ${sym} `), sym);
  context.state.rates = { eur: Object.fromEntries(FX.map((sym) => [sym, 0.5])) };
  applyRates();
  for (const sym of FX) assert.equal(inEuro(sym).text, '1,00 €', sym);
});

test('prototype names in the stored map are no rates', () => {
  context.state.rates = { eur: JSON.parse('{"__proto__": {"USD": 2}}') };
  applyRates();
  assert.ok(Number.isNaN(UNITS.USD.f));
});

test('fmtDate writes the short date of the language', () => {
  const cases = [
    ['de', '2025-12-19', '19.12.2025'],
    ['en', '2025-12-19', '19/12/2025'],
    ['de', '2025-01-05T23:30:00', '05.01.2025'],
    ['de', '', ''],
    ['de', undefined, ''],
    ['de', 'kein Datum', 'kein Datum'],
  ];
  for (const [lang, s, want] of cases) assert.equal(inLang(lang, () => fmtDate(s)), want, `${lang} ${s}`);
});

test('fmtDate never throws on a stored date: values that are no text show nothing, other texts as they are', () => {
  const stored = JSON.parse(`[
    {"toString": 1, "valueOf": 1}, [{"toString": 1}], {"length": 10}, 20251219, true, null, ["2025-12-19"]
  ]`);
  for (const value of stored) assert.equal(fmtDate(value), '', JSON.stringify(value));
  for (const text of ['2025-13-45', 'x'.repeat(10), '+999999-01-01T00:00:00', ' ']) {
    assert.equal(inLang('en', () => fmtDate(text)), text, text);
  }
});
