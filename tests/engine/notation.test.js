import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { convertText } from '../../src/engine/notation.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { applyRates } from '../../src/engine/rates.js';
import { setLang } from '../../src/engine/options.js';
import { inLang } from './lang.js';

afterEach(() => {
  setLang('de');
  context.state.rates = null;
  applyRates();
});

const valuesIn = (lang, text) => inLang(lang, () => evaluate(text).lines.map((e) => e && (e.err ?? e.num)));

// Cases of [from, to, line, converted line, the number it shows in the new notation].
function convertsKeepingValues(cases) {
  for (const [from, to, line, want, value] of cases) {
    assert.equal(convertText(line, from, to), want, line);
    assert.deepEqual(valuesIn(to, want), [value], want);
  }
}

test('German to English', () => {
  const cases = [
    ['Arbeitszeit 2,5 h * 68 €/h', 'Arbeitszeit 2.5 h * 68 €/h'],
    ['Ventilblock 1.240 €', 'Ventilblock 1,240 €'],
    ['- Dichtungssatz 4 * 18,50 €', '- Dichtungssatz 4 * 18.50 €'],
    ['1234,5 m', '1234.5 m'],
    ['max(3;5)', 'max(3;5)'],
    ['1,5e3 W', '1.5e3 W'],
    ['Stand 20.12.2025: 1.240 €', 'Stand 20.12.2025: 1,240 €'],
    ['2,5 h // 1,5 h Pause', '2.5 h // 1,5 h Pause'],
    ['3,500', '3.500'],
    ['1.234.567,89 €', '1,234,567.89 €'],
    ['Version 1.5 kostet 5 €', 'Version 1.5 kostet 5 €'],
    ['Seite 1.5', 'Seite 1.5'],
    ['# Angebot 2,5', '# Angebot 2,5'],
    ['Ventilblock 1.240 $ in €', 'Ventilblock 1.240 $ in €'],
    ['x1 = 2,5k € + 1,5e-3', 'x1 = 2.5k € + 1.5e-3'],
    ['1.234,5 + 1.234.567', '1,234.5 + 1,234,567'],
    ['Miete: 1.234,56.', 'Miete: 1,234.56.'],
    ['Kosten: 1.000.', 'Kosten: 1,000.'],
  ];
  for (const [de, en] of cases) assert.equal(convertText(de, 'de', 'en'), en, de);
});

test('English to German', () => {
  const cases = [
    ['Labour 2.5 h * 68 €/h', 'Labour 2,5 h * 68 €/h'],
    ['round(2.567, 2)', 'round(2,567; 2)'],
    ['min(3,500)', 'min(3.500)'],
    ['Price, net: 5 €', 'Price; net: 5 €'],
    ['1. 2.5 kg', '1. 2,5 kg'],
    ['CO2 1.5 t', 'CO2 1,5 t'],
    ['2.5 m + 3 kg', '2,5 m + 3 kg'],
    ['3,500', '3.500'],
    ['1,2,3', '1;2;3'],
    ['- [x] 1,240 € // 1,5', '- [x] 1.240 € // 1,5'],
    ['max(1,200.50, 900)', 'max(1.200,50; 900)'],
    ['min(1,000, 2,000)', 'min(1.000; 2.000)'],
  ];
  for (const [en, de] of cases) assert.equal(convertText(en, 'en', 'de'), de, en);
});

test('a leading decimal separator gets a leading zero and keeps its value', () => {
  assert.equal(convertText('.5 + 1', 'en', 'de'), '0,5 + 1');
  assert.equal(convertText(',5 + 1', 'de', 'en'), '0.5 + 1');
  assert.equal(convertText('x = .25 * 4', 'en', 'de'), 'x = 0,25 * 4');
  assert.deepEqual(valuesIn('de', convertText('.5 + 1\n2 * .75 m', 'en', 'de')), ['1,5', '1,5']);
  assert.deepEqual(valuesIn('en', convertText(',5 + 1\n2 * ,75 m', 'de', 'en')), ['1.5', '1.5']);
});

test('separators next to names and stray points keep the value they had', () => {
  const cases = [
    ['de', 'en', 'Preis,5 €', 'Preis 0.5 €', '0.50'],
    ['en', 'de', 'Preis.5 €', 'Preis 0,5 €', '0,50'],
    ['de', 'en', 'CO2,25 + 1', 'CO2 0.25 + 1', '1.25'],
    ['de', 'en', '.52 + 1', ' 52 + 1', '53'],
    ['de', 'en', 'Teil.5 * 2 €', 'Teil 5 * 2 €', '10.00'],
  ];
  convertsKeepingValues(cases);
});

test('a rate makes a line calculating and so rewritten', () => {
  assert.equal(
    convertText('1 USD = 0,86 €\nVentilblock 1.240 $ in €', 'de', 'en'),
    '1 USD = 0.86 €\nVentilblock 1,240 $ in €',
  );
  context.state.rates = { date: '2025-12-19', fetched: 0, eur: { USD: 0.9 } };
  applyRates();
  assert.equal(convertText('Ventilblock 1.240 $ in €', 'de', 'en'), 'Ventilblock 1,240 $ in €');
});

test('a note without calculating lines comes back unchanged, CRLF included', () => {
  const text = '# Einkauf\r\nBrot und Milch\r\n\r\nam 20.12.2025';
  assert.equal(convertText(text, 'de', 'en'), text);
  assert.equal(convertText('2,5 m\r\nText', 'de', 'en'), '2.5 m\r\nText');
});

test('the language is restored, also when the evaluation throws', () => {
  setLang('en');
  convertText('2,5', 'de', 'en');
  assert.equal(context.lang, 'en');
  assert.throws(() => convertText(null, 'de', 'en'));
  assert.equal(context.lang, 'en');
});

test('a number keeps its digits, grouping, fraction and exponent in the other notation', () => {
  const cases = [
    ['de', 'en', '1.234,5 m', '1,234.5 m', '1,234.5'],
    ['de', 'en', '2,50 m', '2.50 m', '2.5'],
    ['en', 'de', '1,234,567.8', '1.234.567,8', '1.234.567,8'],
    ['en', 'de', '12e3', '12e3', '12.000'],
    ['de', 'en', '123.456.789 m', '123,456,789 m', '123,456,789'],
    ['en', 'de', '12,345', '12.345', '12.345'],
    ['de', 'en', '1,5·10²⁰ kg', '1.5·10²⁰ kg', '1.5·10²⁰'],
    ['en', 'de', '2.5·10⁻⁷ m', '2,5·10⁻⁷ m', '2,5·10⁻⁷'],
  ];
  convertsKeepingValues(cases);
});
