import { test } from 'node:test';
import assert from 'node:assert/strict';
import { UNITS, CATS, CAT_EN, findUnit, dispOf } from '../../src/engine/units.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { inLang, readsBack } from './lang.js';

const ref = (sym, pow = 1) => ({ sym, pow });

test('every name of the catalogue resolves to its unit', () => {
  for (const [sym, unit] of Object.entries(UNITS)) {
    for (const name of unit.names) assert.deepEqual(findUnit(name), ref(sym), name);
  }
});

test('every unit is listed once, under its category, and every category has an English name', () => {
  const listed = CATS.flatMap((c) => c.list);
  assert.deepEqual(listed.toSorted(), Object.keys(UNITS).toSorted());
  for (const { cat, list } of CATS) {
    assert.ok(list.every((sym) => UNITS[sym].cat === cat), cat);
    assert.ok(CAT_EN.has(cat), cat);
  }
});

const CONVERSIONS = [
  ['de', '1 kWh in J', '3.600.000 J'],
  ['de', '1 MJ in Wh', '277,78 Wh'],
  ['de', '1 kcal in kJ', '4,18 kJ'],
  ['de', '1 Nm in J', '1 J'],
  ['de', '1 Zoll in cm', '2,54 cm'],
  ['de', '1 ft in Zoll', '12 Zoll'],
  ['de', '1 µm in nm', '1.000 nm'],
  ['de', '1 nm in m', '1·10⁻⁹ m'],
  ['de', '1 ha in m²', '10.000 m²'],
  ['de', '1 l in cm³', '1.000 cm³'],
  ['de', '1 hl in l', '100 l'],
  ['de', '1 cl in ml', '10 ml'],
  ['de', '1 lb in kg', '0,454 kg'],
  ['de', '1 Tonne in kg', '1.000 kg'],
  ['de', '2 Std in min', '120 min'],
  ['de', '1 w in d', '7 d'],
  ['de', '1 ms in µs', '1.000 µs'],
  ['de', '60 U/min in Hz', '1 Hz'],
  ['de', '1 MHz in kHz', '1.000 kHz'],
  ['de', '1 daN in N', '10 N'],
  ['de', '1 psi in Pa', '6.894,76 Pa'],
  ['de', '1 bar in hPa', '1.000 hPa'],
  ['de', '1 mbar in Pa', '100 Pa'],
  ['de', '1 GPa in MPa', '1.000 MPa'],
  ['de', '1 PS in W', '735,5 W'],
  ['de', '1 hp in kW', '0,746 kW'],
  ['de', '1 kV in mV', '1.000.000 mV'],
  ['de', '1 MΩ in kΩ', '1.000 kΩ'],
  ['de', '1 Ah in mAh', '1.000 mAh'],
  ['de', '100 °F in °C', '37,78 °C'],
  ['de', '0 °C in K', '273,15 K'],
  ['de', '20 °C in °F', '68 °F'],
  ['de', '180 ° in rad', '3,14 rad'],
  ['de', '5 € in ct', '500 ct'],
  ['de', '3 Stück', '3 Stk'],
  ['en', '1 inch in cm', '2.54 cm'],
  ['en', '1 feet in inch', '12 inch'],
  ['en', '2 pieces', '2 pcs'],
  ['en', '1 rpm in Hz', '0.0167 Hz'],
];

test('a table of conversions', () => {
  for (const [lang, line, want] of CONVERSIONS) {
    assert.equal(inLang(lang, () => evaluate(line).lines[0].text), want, `${lang} ${line}`);
  }
});

readsBack('conversions', CONVERSIONS.map(([lang, , text]) => [text, lang]));

test('findUnit: exact, case-insensitive and exact-match units', () => {
  const cases = [
    ['mw', null], ['mW', ref('mW')], ['MW', ref('MW')], ['MPA', null], ['mpa', null], ['GPA', ref('GPa')],
    ['KHZ', ref('kHz')], ['mhz', null], ['KM', ref('km')], ['Km', ref('km')], ['kM', ref('km')],
    ['kwh', ref('kWh')], ['eur', ref('€')], ['EUR', ref('€')], ['EURO', ref('€')], ['usd', null],
    ['USD', ref('USD')], ['$', ref('USD')], ['Rad', null], ['RAD', null], ['rad', ref('rad')],
    ['Deg', ref('°')], ['DEG', ref('°')], ['°c', ref('°C')], ['M', null], ['T', null], ['S', null],
    ['k', null], ['G', null], ['L', ref('l')], ['t', ref('t')], ['µm', ref('µm')], ['μm', ref('µm')],
    ['um', ref('µm')], ['US', ref('µs')], ['Ohm', ref('Ω')], ['OHM', ref('Ω')], ['ohm', ref('Ω')],
    ['kohm', ref('kΩ')], ['KΩ', ref('kΩ')], ['mohm', null], ['rpm', ref('U/min')], ['U/MIN', ref('U/min')],
    ['£', ref('GBP')], ['¥', ref('JPY')], ['₿', ref('BTC')], ['btc', null], ['Stück', ref('Stk')],
    ['', null], ['GW', null], ['µA', null], ['v', null], ['ω', null], ['kω', ref('kΩ')], ['MOhm', ref('MΩ')],
    ['MOHM', null], ['w', ref('w')], ['W', ref('W')], ['WATT', ref('W')], ['chf', null],
  ];
  for (const [name, want] of cases) assert.deepEqual(findUnit(name), want, name);
});

test('findUnit: a trailing 2 or 3 is a power of a listed name', () => {
  const cases = [
    ['m2', ref('m', 2)], ['cm3', ref('cm', 3)], ['km2', ref('km', 2)], ['s2', ref('s', 2)],
    ['KM2', ref('km', 2)], ['m23', null], ['m4', null], ['x2', null], ['CO2', null], ['2', null],
    ['L3', ref('l', 3)], ['Stück2', ref('Stk', 2)], ['mhz2', null], ['MW2', ref('MW', 2)], ['mw2', null],
    ['m³', null],
  ];
  for (const [name, want] of cases) assert.deepEqual(findUnit(name), want, name);
});

test('findUnit: words of the object prototype are unknown', () => {
  for (const name of ['constructor', '__proto__', 'toString', 'hasOwnProperty', 'valueOf', 'constructor2',
    'Constructor', '__PROTO__']) {
    assert.equal(findUnit(name), null, name);
  }
});

test('findUnit answers alike after more spellings than it keeps were looked up', () => {
  const cases = [['Liter', ref('l')], ['xyz', null], ['KM2', ref('km', 2)], ['mw', null]];
  const answers = () => cases.map(([name]) => findUnit(name));
  assert.deepEqual(answers(), cases.map(([, want]) => want));
  for (let i = 0; i < 120000; i++) findUnit(`w${i}`);
  assert.deepEqual(answers(), cases.map(([, want]) => want));
});

test('dispOf follows the current language', () => {
  const cases = [['Zoll', 'Zoll', 'inch'], ['U/min', 'U/min', 'rpm'], ['Stk', 'Stk', 'pcs'],
    ['USD', '$', '$'], ['JPY', 'JPY', 'JPY'], ['BTC', 'BTC', 'BTC'], ['GBP', '£', '£'], ['m', 'm', 'm']];
  for (const [sym, de, en] of cases) {
    assert.equal(inLang('de', () => dispOf(sym)), de, sym);
    assert.equal(inLang('en', () => dispOf(sym)), en, sym);
  }
});
