import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { UNITS } from '../../src/engine/units.js';
import { CE } from '../../src/engine/errors.js';
import { setLang } from '../../src/engine/options.js';
import {
  Q, cloneQ, addU, linX, convertTo, chooseScale, addQ, mulQ, powQ, FUNCS, CONSTS, SCALE,
} from '../../src/engine/quantity.js';

const u = (units = '') => new Map(units ? units.split(' ').map((p) => {
  const [sym, pow = '1'] = p.split('^');
  return [sym, Number(pow)];
}) : []);
const q = (x, units, pct = false) => Q(x, u(units), pct);
const pct = (x) => Q(x, new Map(), true);
const unitsOf = (v) => [...v.u].map(([s, p]) => (p === 1 ? s : `${s}^${p}`)).join(' ');

function near(v, x, units = '', tol = 1e-9) {
  assert.ok(Math.abs(v.x - x) <= tol * Math.max(1, Math.abs(x)), `${v.x} ≈ ${x}`);
  assert.equal(unitsOf(v), units);
}

const ceWith = (message) => (e) => e instanceof CE && e.message === message;
const call = (name, ...args) => FUNCS.get(name)(args);

afterEach(() => {
  setLang('de');
  for (const sym of ['USD', 'CHF']) UNITS[sym].f = UNITS[sym].base = NaN;
});

test('products collapse into a unit family and rescale', () => {
  const force = mulQ(q(6, 'bar'), q(8, 'cm^2'), false);
  near(force, 480, 'N');
  assert.deepEqual(force.fam, ['N', 'kN', 'MN']);
  near(mulQ(force, q(1000), false), 480, 'kN');
  near(addQ(force, q(600, 'N'), 1), 1.08, 'kN');
  const cases = [
    [q(230, 'V'), q(10, 'A'), true, 23, 'Ω'],
    [q(230, 'V'), q(0.5, 'mA'), true, 460, 'kΩ'],
    [q(10, 'V'), q(2, 'A'), false, 20, 'W'],
    [q(1, 'kWh'), q(1, 'h'), true, 1, 'kW'],
    [q(100, 'W'), q(30, 'min'), false, 50, 'Wh'],
    [q(2, 'kW'), q(3, 'h'), false, 6, 'kWh'],
    [q(2, 'l'), q(50, 'cm^2'), true, 400, 'mm'],
    [q(1000, 'kg m^-3'), q(2, 'l'), false, 2, 'kg'],
    [q(20, 'N'), q(0.5, 'm'), false, 10, 'Nm'],
    [q(5, 'Hz'), q(2, 's'), false, 10, ''],
    [q(2, 'm'), q(3, 'cm'), false, 0.06, 'm^2'],
    [q(2, 'cm'), q(3, 'm'), false, 600, 'cm^2'],
    [q(100, 'km'), q(2, 'h'), true, 50, 'km h^-1'],
    [q(100, 'km'), q(50, 'km h^-1'), true, 2, 'h'],
    [q(2, 'h'), q(3600, 's h^-1'), false, 7200, 's'],
    [q(0.0005, 'm'), q(1), false, 0.0005, 'm'],
    [q(0, 'bar'), q(8, 'cm^2'), false, 0, 'N'],
    [q(0, 'kW'), q(3, 'h'), false, 0, 'Wh'],
  ];
  for (const [l, r, div, x, units] of cases) near(mulQ(l, r, div), x, units);
});

test('the first unit of a product decides between joule and newton metre', () => {
  const g = q(9.81, 'm s^-2');
  near(mulQ(mulQ(q(5, 'kg'), q(2, 'm'), false), g, false), 98.1, 'J');
  near(mulQ(mulQ(q(5, 'kg'), g, false), q(2, 'm'), false), 98.1, 'Nm');
});

test('chooseScale, and a sum in a unit family, pick the largest unit reached', () => {
  const forces = ['N', 'kN', 'MN'];
  assert.equal(chooseScale(0, forces), 'N');
  assert.equal(chooseScale(0, ['Wh', 'kWh', 'MWh']), 'Wh');
  assert.equal(chooseScale(999.9999999999, forces), 'kN');
  assert.equal(chooseScale(999.99, forces), 'N');
  assert.equal(chooseScale(-2500, forces), 'kN');
  assert.equal(chooseScale(0.0005, ['mm', 'm', 'km']), 'mm');
  const v = addQ(Q(999.9999999999, u('N'), false, forces), q(0), 1);
  near(v, 0.9999999999999, 'kN');
  assert.deepEqual(v.fam, forces);
  const plain = addQ(q(5000, 'm'), q(0), 1);
  near(plain, 5000, 'm');
  assert.equal(plain.fam, null);
});

test('addition: terms that cancel give exactly zero, small terms stay', () => {
  const cases = [
    [addQ(q(0.1), q(0.2), 1), q(0.3), -1, 0],
    [addQ(q(1.1, 'm'), q(1, 'm'), -1), q(0.1, 'm'), -1, 0],
    [q(1e-20), q(3e-20), 1, 1e-20 + 3e-20],
    [q(1), q(1e-9), -1, 1 - 1e-9],
  ];
  for (const [l, r, sg, x] of cases) assert.equal(addQ(l, r, sg).x, x);
});

test('addition: the left unit decides, percentages combine', () => {
  const cases = [
    [q(1, 'km'), q(500, 'm'), 1, 1.5, 'km'],
    [q(500, 'm'), q(1, 'km'), 1, 1500, 'm'],
    [q(68, '°F'), q(10, '°C'), 1, 86, '°F'],
    [q(20, '°C'), q(5, 'K'), 1, 25, '°C'],
    [q(1800, 's'), q(1800, 's'), 1, 3600, 's'],
    [q(500, '€'), pct(0.19), 1, 595, '€'],
    [q(500, '€'), pct(0.19), -1, 405, '€'],
    [q(100), pct(0.5), 1, 150, ''],
    [pct(0.19), q(5), 1, 5.19, ''],
    [q(5), q(3, 'm'), 1, 8, 'm'],
    [q(3, 'm'), q(5), 1, 8, 'm'],
    [q(100, 'USD'), q(50, 'USD'), 1, 150, 'USD'],
  ];
  for (const [l, r, sg, x, units] of cases) {
    const v = addQ(l, r, sg);
    near(v, x, units);
    assert.equal(v.pct, false);
  }
  const both = addQ(pct(0.19), pct(0.01), 1);
  assert.ok(both.pct);
  near(both, 0.2, '');
});

test('multiplication and division with percentages and plain numbers', () => {
  const ten = mulQ(pct(0.1), pct(0.5), false);
  assert.ok(ten.pct);
  near(ten, 0.05, '');
  const cases = [
    [q(200, '€'), pct(0.19), false, 38, '€'],
    [pct(0.19), q(200), false, 38, ''],
    [pct(0.5), q(2), true, 0.25, ''],
    [q(200, '€'), pct(0.5), true, 400, '€'],
    [q(3), q(5, 'm'), false, 15, 'm'],
    [q(1), q(2, 's'), true, 0.5, 's^-1'],
  ];
  for (const [l, r, div, x, units] of cases) {
    const v = mulQ(l, r, div);
    near(v, x, units);
    assert.equal(v.pct, false);
  }
});

test('division by zero fails whatever the unit', () => {
  for (const zero of [q(0), q(0, 's'), pct(0), q(-0)]) {
    assert.throws(() => mulQ(q(5, 'm'), zero, true), ceWith('Division durch 0'));
  }
  near(mulQ(q(5, 'm'), q(0), false), 0, 'm');
});

test('powers', () => {
  near(powQ(q(16, 'm^2'), q(0.5)), 4, 'm');
  near(powQ(q(2, 'm'), q(0.5)), Math.SQRT2, 'm^0.5');
  near(powQ(q(2), pct(0.5)), Math.SQRT2, '');
  near(powQ(q(5, 'm'), q(0)), 1, '');
  near(powQ(q(3, 'm'), q(2)), 9, 'm^2');
  assert.ok(Number.isNaN(powQ(q(-8), q(1 / 3)).x));
  assert.equal(powQ(pct(0.5), q(2)).pct, false);
  assert.throws(() => powQ(q(2), q(1, 'm')), ceWith('Exponent muss eine Zahl sein'));
});

test('conversion is affine only between single temperature units', () => {
  const cases = [
    [q(20, '°C'), '°F', 68],
    [q(300, 'K'), '°C', 26.85],
    [q(20, '°C'), 'K', 293.15],
    [q(-40, '°F'), '°C', -40],
    [q(0, '°C'), '°F', 32],
    [q(10, '°C m^-1'), 'K m^-1', 10],
    [q(6, 'bar'), 'psi', 87.0226],
    [q(1, 'km h^-1'), 'm s^-1', 1 / 3.6],
    [q(180, '°'), 'rad', Math.PI],
  ];
  for (const [v, target, x] of cases) {
    const r = convertTo(v, u(target));
    near(r, x, target, 1e-6);
    assert.equal(r.fam, null);
  }
  // A zero point reached through the offsets is exactly zero, not rounding noise.
  for (const [v, target] of [[q(32, '°F'), '°C'], [q(-273.15, '°C'), 'K'], [q(-459.67, '°F'), 'K']]) {
    assert.equal(convertTo(v, u(target)).x, 0, `${v.x} in ${target}`);
  }
  assert.ok(Math.abs(convertTo(q(1e-9, '°C'), u('°C')).x - 1e-9) < 1e-12);
  const kept = convertTo(Q(480, u('N'), false, ['N', 'kN', 'MN']), u('kN'));
  assert.equal(kept.fam, null);
});

test('unit mismatches name the target first, in the current language', () => {
  assert.throws(() => addQ(q(5, 'm'), q(3, 's'), 1), ceWith('Einheiten passen nicht: m und s'));
  assert.throws(() => convertTo(q(5), u('m')), ceWith('Einheiten passen nicht: m und Zahl'));
  setLang('en');
  assert.throws(() => convertTo(q(5), u('m')), ceWith('Units don’t match: m and number'));
  assert.throws(() => linX(q(1, 'kg m s^-2'), u('Stk h^-1')), ceWith('Units don’t match: pcs/h and kg·m/s²'));
});

test('missing exchange rates are named in order of appearance', () => {
  assert.throws(() => convertTo(q(100, 'USD'), u('€')),
    ceWith('Kein Kurs für USD – Datei → Wechselkurse oder Zeile „1 USD = … €“'));
  assert.throws(() => convertTo(q(100, 'USD'), u('CHF')),
    ceWith('Kein Kurs für USD, CHF – Datei → Wechselkurse oder Zeile „1 USD = … €“'));
  assert.throws(() => addQ(q(1, '€'), q(1, 'CHF'), 1), (e) => e instanceof CE && e.key === 'eNoRate');
  assert.throws(() => mulQ(q(1, 'USD'), q(1, '€ h^-1'), false), (e) => e.key === 'eNoRate');
  assert.throws(() => call('max', q(1), q(5, 'USD')), (e) => e.key === 'eNoRate');
  near(call('max', q(5, 'USD'), q(3, 'USD')), 5, 'USD');
  near(convertTo(q(5, '€'), u('ct')), 500, 'ct');
  UNITS.USD.f = 0.9;
  near(convertTo(q(100, 'USD'), u('€')), 90, '€');
  assert.throws(() => convertTo(q(100, 'USD'), u('CHF')),
    ceWith('Kein Kurs für CHF – Datei → Wechselkurse oder Zeile „1 CHF = … €“'));
});

test('operations never change their operands', () => {
  const l = Q(2, u('kW'), false, ['mW', 'W', 'kW', 'MW']);
  const r = q(3, 'h');
  mulQ(l, r, false);
  addQ(l, q(500, 'W'), 1);
  powQ(l, q(2));
  convertTo(l, u('W'));
  assert.deepEqual([l.x, unitsOf(l), r.x, unitsOf(r)], [2, 'kW', 3, 'h']);
  const c = cloneQ(l);
  c.u.set('h', 1);
  assert.equal(unitsOf(l), 'kW');
  const m = u('m s^-1');
  addU(m, u('s m'), 1);
  assert.deepEqual([...m], [['m', 2]]);
  addU(m, u('s'), 1);
  assert.deepEqual([...m], [['m', 2], ['s', 1]]);
});


test('functions', () => {
  const cases = [
    [call('sqrt', q(16, 'm^2')), 4, 'm'],
    [call('wurzel', q(16)), 4, ''],
    [call('abs', q(-3, 'm')), 3, 'm'],
    [call('betrag', q(-3)), 3, ''],
    [call('round', q(2.5)), 3, ''],
    [call('round', q(-2.5)), -2, ''],
    [call('round', q(1234), q(-2)), 1200, ''],
    [call('runden', q(2.345, 'm'), q(1)), 2.3, 'm'],
    [call('round', q(1.5), q(0), q(9)), 2, ''],
    [call('floor', q(-2.5)), -3, ''],
    [call('abrunden', q(2.99, '€'), q(1)), 2.9, '€'],
    [call('ceil', q(2.01)), 3, ''],
    [call('aufrunden', q(2.01)), 3, ''],
    [call('sin', q(30, '°')), 0.5, ''],
    [call('cos', q(0)), 1, ''],
    [call('tan', q(45, '°')), 1, ''],
    [call('asin', q(1)), Math.PI / 2, ''],
    [call('acos', q(1)), 0, ''],
    [call('atan', q(1)), Math.PI / 4, ''],
    [call('sin', pct(0.5)), Math.sin(0.5), ''],
    [call('ln', q(Math.E)), 1, ''],
    [call('log', q(1000)), 3, ''],
    [call('exp', q(0)), 1, ''],
    [call('max', q(1), q(3, 'm')), 3, 'm'],
    [call('min', q(2, 'km'), q(300, 'm')), 300, 'm'],
    [call('max', q(1, 'km'), q(1000, 'm')), 1, 'km'],
    [call('min', q(5)), 5, ''],
  ];
  for (const [v, x, units] of cases) near(v, x, units);
  assert.ok(Number.isNaN(call('ln', q(0)).x) || call('ln', q(0)).x === -Infinity);
  const rounded = call('round', pct(0.12345), q(1));
  assert.ok(rounded.pct);
  near(rounded, 0.1, '');
  assert.equal(call('abs', Q(-2, u('N'), false, ['N', 'kN', 'MN'])).fam, null);
  const fam = ['N', 'kN', 'MN'];
  assert.equal(call('max', Q(2, u('kN'), false, fam), q(3, 'N')).fam, fam);
});

test('function argument checks', () => {
  const cases = [
    [() => call('wurzel', q(1), q(2)), 'sqrt() erwartet einen Wert'],
    [() => call('sqrt'), 'sqrt() erwartet einen Wert'],
    [() => call('betrag'), 'abs() erwartet einen Wert'],
    [() => call('log', q(1), q(2)), 'log() erwartet einen Wert'],
    [() => call('sin', q(1, 'm'), q(2)), 'sin() erwartet einen Wert'],
    [() => call('sin', q(1, 'm')), 'Funktion erwartet eine Zahl ohne Einheit'],
    [() => call('round', q(1), q(2, 'm')), 'Funktion erwartet eine Zahl ohne Einheit'],
    [() => call('round'), 'Werte fehlen'],
    [() => call('max'), 'Werte fehlen'],
    [() => call('max', q(3, 'm'), q(1)), 'Einheiten passen nicht: m und Zahl'],
    [() => call('min', q(3, 'm'), q(1, 's')), 'Einheiten passen nicht: m und s'],
  ];
  for (const [fn, message] of cases) assert.throws(fn, ceWith(message), message);
  setLang('en');
  assert.throws(() => call('wurzel'), ceWith('sqrt() expects one value'));
});

test('names of functions, constants and scale words', () => {
  assert.equal(CONSTS.get('pi'), Math.PI);
  assert.equal(CONSTS.get('π'), Math.PI);
  const scales = [['tsd', 1e3], ['tausend', 1e3], ['thousand', 1e3], ['mio', 1e6], ['millionen', 1e6],
    ['millions', 1e6], ['mrd', 1e9], ['milliarden', 1e9], ['billion', 1e9], ['bn', 1e9]];
  for (const [w, f] of scales) assert.equal(SCALE.get(w), f, w);
  assert.equal(SCALE.has('tausende'), false);
  for (const word of ['constructor', '__proto__', 'toString', 'hasOwnProperty']) {
    assert.equal(FUNCS.has(word) || CONSTS.has(word) || SCALE.has(word), false, word);
  }
});
