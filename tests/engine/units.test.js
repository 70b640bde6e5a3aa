import { test } from 'node:test';
import assert from 'node:assert/strict';
import { UNITS, ALIAS, CI, CATS, FX, CAT_EN, findUnit, dispOf } from '../../src/engine/units.js';
import { inLang } from './lang.js';

const ref = (sym, pow = 1) => ({ sym, pow });

test('catalogue holds every unit, name and category in definition order', () => {
  assert.equal(Object.keys(UNITS).length, 93);
  assert.equal(ALIAS.size, 160);
  assert.equal(CI.size, 97);
  assert.ok([...CI.values()].every((v) => v !== null));
  assert.deepEqual(
    CATS.map((c) => [c.cat, c.list.length]),
    [['Länge', 9], ['Fläche', 1], ['Volumen', 4], ['Masse', 5], ['Zeit', 7], ['Frequenz / Drehzahl', 4],
      ['Kraft', 4], ['Druck / Spannung', 8], ['Energie / Drehmoment', 8], ['Leistung', 6],
      ['Elektrik', 11], ['Temperatur', 3], ['Winkel', 2], ['Stück', 1], ['Währung', 20]],
  );
  assert.deepEqual(CATS[0].list, ['m', 'mm', 'cm', 'dm', 'km', 'µm', 'nm', 'Zoll', 'ft']);
  assert.ok(CATS.every((c) => CAT_EN.has(c.cat)));
  assert.equal(CAT_EN.get('Stück'), 'Pieces');
  assert.deepEqual(FX, ['USD', 'GBP', 'CHF', 'JPY', 'CNY', 'PLN', 'CZK', 'SEK', 'NOK', 'DKK', 'HUF',
    'RON', 'TRY', 'CAD', 'AUD', 'INR', 'BTC', 'ETH']);
});

test('entries carry factor, dimension and flags', () => {
  assert.deepEqual(UNITS.kWh.d, [2, 1, -2, 0, 0, 0, 0, 0, 0, 0]);
  assert.equal(UNITS.kWh.f, 3.6e6);
  assert.equal(UNITS['°F'].f, 5 / 9);
  assert.equal(UNITS['°F'].off, 459.67);
  assert.ok(UNITS['°C'].temp && !UNITS.m.temp);
  assert.equal(UNITS['°'].f, Math.PI / 180);
  assert.deepEqual(UNITS.rad.d, Array(10).fill(0));
  assert.equal(UNITS['U/min'].f, 1 / 60);
  assert.ok(Number.isNaN(UNITS.USD.f) && Number.isNaN(UNITS.USD.base) && UNITS.USD.fx);
  assert.ok(!UNITS['€'].fx && UNITS.ct.f === 0.01);
  assert.deepEqual(UNITS.h.names, ['h', 'Std', 'std', 'hr', 'hrs', 'hour', 'hours']);
  assert.equal(UNITS.Stk.cat, 'Stück');
});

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

test('findUnit remembers its answers, hits and misses alike', () => {
  assert.equal(findUnit('Liter'), findUnit('Liter'));
  assert.equal(findUnit('xyz'), null);
  assert.equal(findUnit('xyz'), null);
});

test('dispOf follows the current language', () => {
  const cases = [['Zoll', 'Zoll', 'inch'], ['U/min', 'U/min', 'rpm'], ['Stk', 'Stk', 'pcs'],
    ['USD', '$', '$'], ['JPY', 'JPY', 'JPY'], ['BTC', 'BTC', 'BTC'], ['GBP', '£', '£'], ['m', 'm', 'm']];
  for (const [sym, de, en] of cases) {
    assert.equal(inLang('de', () => dispOf(sym)), de, sym);
    assert.equal(inLang('en', () => dispOf(sym)), en, sym);
  }
});
