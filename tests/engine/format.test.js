import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { CE } from '../../src/engine/errors.js';
import { settings, setLang, setDecimals } from '../../src/engine/options.js';
import { nf, supNum, supPow, fmtU, isMoney, fmtNum, fmtQ } from '../../src/engine/format.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { inLang, readsBack } from './lang.js';

const u = (...entries) => new Map(entries);
const q = (x, map = u(), pct = false) => ({ x, u: map, pct, fam: null });

afterEach(() => {
  setLang('de');
  setDecimals('auto');
});

const inBoth = (fn) => ({ de: inLang('de', fn), en: inLang('en', fn) });

const AUTO = [
    [q(1234.5), '1.234,5', '1,234.5'],
    [q(123456789), '123.456.789', '123,456,789'],
    [q(2 / 3), '0,667', '0.667'],
    [q(0.1 + 0.2), '0,3', '0.3'],
    [q(0.000001), '0,000001', '0.000001'],
    [q(0.00000123), '0,00000123', '0.00000123'],
    [q(0.0123), '0,0123', '0.0123'],
    [q(0.5), '0,5', '0.5'],
    [q(0.0000001), '1·10⁻⁷', '1·10⁻⁷'],
    [q(1e15), '1·10¹⁵', '1·10¹⁵'],
    [q(1.5e20), '1,5·10²⁰', '1.5·10²⁰'],
    [q(-2e-7), '-2·10⁻⁷', '-2·10⁻⁷'],
    [q(1.23456789e20), '1,2346·10²⁰', '1.2346·10²⁰'],
    [q(999999999999999), '999.999.999.999.999', '999,999,999,999,999'],
    [q(1234), '1.234', '1,234'],
    [q(1.005), '1,01', '1.01'],
    [q(-0), '0', '0'],
    [q(9.99996e15), '1·10¹⁶', '1·10¹⁶'],
    [q(9.99995e-7), '0,000001', '0.000001'],
    [q(-9.99999e-7), '-0,000001', '-0.000001'],
    [q(9.9999e-7), '9,9999·10⁻⁷', '9.9999·10⁻⁷'],
    [q(-0.001, u(['€', 1])), '0,00 €', '0.00 €'],
    [q(-0.005, u(['€', 1])), '-0,01 €', '-0.01 €'],
    [q(595, u(['€', 1])), '595,00 €', '595.00 €'],
    [q(3e6, u(['€', 1])), '3.000.000,00 €', '3,000,000.00 €'],
    [q(5, u(['ct', 1])), '5 ct', '5 ct'],
    [q(0.5, u(['BTC', 1])), '0,5 BTC', '0.5 BTC'],
    [q(2, u(['ETH', 1])), '2 ETH', '2 ETH'],
    [q(1240, u(['USD', 1])), '1.240,00 $', '1,240.00 $'],
    [q(5, u(['€', 1], ['h', -1])), '5 €/h', '5 €/h'],
    [q(3, u(['Stk', 1])), '3 Stk', '3 pcs'],
    [q(0.19, u(), true), '19 %', '19%'],
    [q(1 / 3, u(), true), '33,33 %', '33.33%'],
  [q(12.5, u(), true), '1.250 %', '1,250%'],
];

test('results in the auto setting, German and English', () => {
  for (const [quantity, de, en] of AUTO) {
    assert.deepEqual(inBoth(() => fmtQ(quantity).text), { de, en }, `${quantity.x}`);
  }
});

test('the number alone leaves out unit and percent sign', () => {
  assert.deepEqual(inBoth(() => fmtQ(q(1240, u(['USD', 1]))).num), { de: '1.240,00', en: '1,240.00' });
  assert.deepEqual(inBoth(() => fmtQ(q(0.19, u(), true)).num), { de: '19', en: '19' });
});

const FIXED = [
    ['2', q(1.5, u(['m', 1])), '1,50 m', '1.50 m'],
    ['2', q(1e20), '100.000.000.000.000.000.000,00', '100,000,000,000,000,000,000.00'],
    ['2', q(1e-9), '0,00', '0.00'],
    ['2', q(595, u(['€', 1])), '595,00 €', '595.00 €'],
    ['2', q(1.005), '1,01', '1.01'],
    ['0', q(2.5), '3', '3'],
    ['0', q(-2.5), '-3', '-3'],
    ['0', q(595.5, u(['€', 1])), '596 €', '596 €'],
    ['4', q(0.19, u(), true), '19,0000 %', '19.0000%'],
    ['1', q(-0), '0,0', '0.0'],
    ['2', q(-0.001), '0,00', '0.00'],
    ['0', q(-0.4), '0', '0'],
    ['2', q(-1e-7, u(), true), '0,00 %', '0.00%'],
  ['2', q(-0.005), '-0,01', '-0.01'],
];

test('a fixed number of decimals overrides every other rule', () => {
  for (const [dec, quantity, de, en] of FIXED) {
    setDecimals(dec);
    assert.deepEqual(inBoth(() => fmtQ(quantity).text), { de, en }, `${dec}: ${quantity.x}`);
  }
});

readsBack('formatted results', [
  ...AUTO.flatMap(([, de, en]) => [[de, 'de'], [en, 'en']]),
  ...FIXED.flatMap(([dec, , de, en]) => [[de, 'de', dec], [en, 'en', dec]]),
]);

// Every kind of power the unit text writes: superscripts of either sign, fractions after "^" or
// in full (a map of negative powers only), compounds.
const POWER_MAPS = [
  ...[-12, -3, -1, 2, 3, 4, 10, 20, 0.5, -0.5, 1 / 3, -2.5].flatMap((p) =>
    ['m', 's', 'h', '€', 'Zoll', '°C', 'U/min', 'Stk'].map((sym) => u([sym, p]))),
  u(['m', -1], ['s', -1]), u(['m', -2], ['s', -0.5]), u(['kg', 1], ['m', 1], ['s', -2]),
  u(['m', 1], ['s', -1], ['kg', -1]), u(['cm', 3], ['Zoll', -2]), u(['m', 4], ['h', -3]),
  u(['m', 0.5], ['s', -1.5]),
];
readsBack('unit powers', ['de', 'en'].flatMap((lang) =>
  POWER_MAPS.flatMap((map) => [5, 0.2, 1234.5].map((x) => [inLang(lang, () => fmtQ(q(x, map)).text), lang]))));

test('decimals outside "auto" and "0" to "4" count as "auto"', () => {
  for (const dec of ['99', '5', '-1', -1, 1e9, 2.5, '', 'x', null, undefined, {}]) {
    assert.equal(setDecimals(dec), 'auto', String(dec));
    assert.deepEqual(evaluate('2 / 3\n5 €\n1,5·10²⁰').lines.map((e) => e.text), ['0,667', '5,00 €', '1,5·10²⁰']);
  }
  for (const [dec, want] of [['0', '1'], [0, '1'], ['4', '0,6667'], [4, '0,6667'], ['auto', '0,667']]) {
    setDecimals(dec);
    assert.equal(settings.dec, String(dec), String(dec));
    assert.equal(evaluate('2 / 3').lines[0].text, want, String(dec));
  }
});

test('a changed language or decimals setting applies to the next call', () => {
  const x = q(1234.567);
  assert.equal(fmtQ(x).text, '1.234,57');
  setLang('en');
  assert.equal(fmtQ(x).text, '1,234.57');
  setDecimals('3');
  assert.equal(fmtQ(x).text, '1,234.567');
  setLang('de');
  assert.equal(fmtQ(x).text, '1.234,567');
});

test('values that are not finite fail in the current language', () => {
  for (const x of [Infinity, -Infinity, NaN]) {
    assert.throws(() => fmtNum(x), (e) => e instanceof CE && e.message === 'Ergebnis ist keine gültige Zahl');
  }
  setLang('en');
  assert.throws(() => fmtQ(q(NaN, u(), true)), { message: 'Result is not a valid number' });
});

test('unit text: numerator, denominator and superscript powers', () => {
  const cases = [
    [u(['kg', 1], ['m', 1], ['s', -2]), 'kg·m/s²', 'kg·m/s²'],
    [u(['€', 1], ['h', -1]), '€/h', '€/h'],
    [u(['m', 1], ['s', -1], ['kg', -1]), 'm/(s·kg)', 'm/(s·kg)'],
    [u(['Stk', 1], ['h', -1]), 'Stk/h', 'pcs/h'],
    [u(['m', 0.5]), 'm^0,5', 'm^0.5'],
    [u(['m', 1 / 3]), 'm^0,333', 'm^0.333'],
    [u(['s', -1]), 's⁻¹', 's⁻¹'],
    [u(['m', -1], ['s', -1]), 'm⁻¹·s⁻¹', 'm⁻¹·s⁻¹'],
    [u(['cm', 3], ['Zoll', -2]), 'cm³/Zoll²', 'cm³/inch²'],
    [u(['m', 10]), 'm¹⁰', 'm¹⁰'],
    [u(), '', ''],
  ];
  for (const [map, de, en] of cases) assert.deepEqual(inBoth(() => fmtU(map)), { de, en });
});

test('superscript numbers and powers', () => {
  assert.equal(supNum(-12), '⁻¹²');
  assert.equal(supNum(1234567890), '¹²³⁴⁵⁶⁷⁸⁹⁰');
  assert.equal(supNum(0.5), '⁰.⁵');
  assert.equal(supPow(1), '');
  assert.equal(supPow(-3), '⁻³');
  assert.equal(supPow(2.5), '^2,5');
  assert.equal(supPow(0.0005), '^0,001');
});

test('money is one currency unit with power 1, except cents, Bitcoin and Ether', () => {
  const cases = [
    [u(['€', 1]), true], [u(['USD', 1]), true], [u(['CHF', 1]), true],
    [u(['ct', 1]), false], [u(['BTC', 1]), false], [u(['ETH', 1]), false],
    [u(['€', 2]), false], [u(['€', 1], ['h', -1]), false], [u(['m', 1]), false], [u(), false],
  ];
  for (const [map, want] of cases) assert.equal(isMoney(map), want, [...map.keys()].join());
  assert.equal(isMoney(undefined), false);
});

test('formatters follow the current language and their pair of fraction digits', () => {
  const cases = [[0, 2, 1234.5, '1.234,5', '1,234.5'], [2, 2, 1234.5, '1.234,50', '1,234.50'],
    [0, 0, 2.5, '3', '3'], [1, 3, 0.12345, '0,123', '0.123']];
  for (const [min, max, x, de, en] of cases) {
    assert.deepEqual(inBoth(() => nf(min, max).format(x)), { de, en }, `${min} ${max} ${x}`);
  }
});
