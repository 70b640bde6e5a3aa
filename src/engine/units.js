import { context } from '../context.js';
import { Memo } from './memo.js';

// Dimension exponents, in this order: length, mass, time, current, temperature, amount of
// substance, luminous intensity, pieces, currency, and one spare position.
export const DIX = ['L', 'M', 'T', 'I', 'K', 'N', 'J', 'P', 'E', 'D'];
export const ZERO = () => DIX.map(() => 0);
export const D = (exps = {}) => DIX.map((k) => (Object.hasOwn(exps, k) ? exps[k] : 0));

const X = { exact: true };
const dim = {
  L: { L: 1 }, A: { L: 2 }, V: { L: 3 }, M: { M: 1 }, T: { T: 1 }, Hz: { T: -1 },
  F: { L: 1, M: 1, T: -2 }, PR: { L: -1, M: 1, T: -2 }, EN: { L: 2, M: 1, T: -2 },
  PW: { L: 2, M: 1, T: -3 }, I: { I: 1 }, U: { L: 2, M: 1, T: -3, I: -1 },
  R: { L: 2, M: 1, T: -3, I: -2 }, Q: { T: 1, I: 1 }, K: { K: 1 }, none: {}, P: { P: 1 }, E: { E: 1 },
};

// The energy dimension, whose unit family depends on the units multiplied.
export const EN = D(dim.EN);

// Keyed by symbol only (never by a typed word), in definition order.
export const UNITS = Object.create(null);
const ALIAS = new Map();
const CI = new Map();
export const CATS = [];
export const FX = [];

export const CAT_EN = new Map([
  ['Länge', 'Length'],
  ['Fläche', 'Area'],
  ['Volumen', 'Volume'],
  ['Masse', 'Mass'],
  ['Zeit', 'Time'],
  ['Frequenz / Drehzahl', 'Frequency / speed'],
  ['Kraft', 'Force'],
  ['Druck / Spannung', 'Pressure / stress'],
  ['Energie / Drehmoment', 'Energy / torque'],
  ['Leistung', 'Power'],
  ['Elektrik', 'Electrical'],
  ['Temperatur', 'Temperature'],
  ['Winkel', 'Angle'],
  ['Stück', 'Pieces'],
  ['Währung', 'Currency'],
]);

function offerCI(name, sym) {
  const key = name.toLowerCase();
  if (!CI.has(key)) CI.set(key, sym);
  else if (CI.get(key) !== sym) CI.set(key, null);
}

// Units of one dimension share a number, so comparing two units' dimensions is one comparison.
const DIM_IDS = new Map();
function dimId(d) {
  const key = d.join(',');
  if (!DIM_IDS.has(key)) DIM_IDS.set(key, DIM_IDS.size);
  return DIM_IDS.get(key);
}

function def(cat, names, f, dim, opt = {}) {
  const sym = names[0];
  const d = D(dim);
  UNITS[sym] = {
    sym,
    f,
    base: f,
    d,
    did: dimId(d),
    disp: opt.disp ?? sym,
    off: opt.off ?? 0,
    temp: opt.temp ?? false,
    fx: opt.fx ?? false,
    cat,
    names: [...names],
  };
  for (const name of names) {
    ALIAS.set(name, sym);
    if (name.length >= 2 && !opt.exact) offerCI(name, sym);
  }
  let group = CATS.find((c) => c.cat === cat);
  if (!group) CATS.push((group = { cat, list: [] }));
  group.list.push(sym);
  if (opt.fx) FX.push(sym);
}

// [category, names (symbol first), factor, dimension, options]
const CATALOGUE = [
  ['Länge', ['m', 'Meter', 'meter', 'metre'], 1, dim.L],
  ['Länge', ['mm'], 1e-3, dim.L],
  ['Länge', ['cm'], 1e-2, dim.L],
  ['Länge', ['dm'], 0.1, dim.L],
  ['Länge', ['km'], 1e3, dim.L],
  ['Länge', ['µm', 'μm', 'um'], 1e-6, dim.L],
  ['Länge', ['nm'], 1e-9, dim.L, X],
  ['Länge', ['Zoll', 'inch', 'inches'], 0.0254, dim.L, { disp: { de: 'Zoll', en: 'inch' } }],
  ['Länge', ['ft', 'feet'], 0.3048, dim.L],
  ['Fläche', ['ha'], 1e4, dim.A],
  ['Volumen', ['l', 'L', 'Liter', 'liter', 'litre', 'liters', 'litres'], 1e-3, dim.V],
  ['Volumen', ['ml'], 1e-6, dim.V],
  ['Volumen', ['cl'], 1e-5, dim.V],
  ['Volumen', ['hl'], 0.1, dim.V],
  ['Masse', ['kg'], 1, dim.M],
  ['Masse', ['g'], 1e-3, dim.M],
  ['Masse', ['mg'], 1e-6, dim.M],
  ['Masse', ['t', 'Tonne', 'Tonnen', 'tonne', 'tonnes'], 1e3, dim.M],
  ['Masse', ['lb', 'lbs'], 0.45359237, dim.M],
  ['Zeit', ['s', 'sek', 'Sek', 'sec', 'second', 'seconds'], 1, dim.T],
  ['Zeit', ['ms'], 1e-3, dim.T],
  ['Zeit', ['µs', 'μs', 'us'], 1e-6, dim.T],
  ['Zeit', ['min', 'Min', 'mins', 'minute', 'minutes'], 60, dim.T],
  ['Zeit', ['h', 'Std', 'std', 'hr', 'hrs', 'hour', 'hours'], 3600, dim.T],
  ['Zeit', ['d', 'Tag', 'Tage', 'day', 'days'], 86400, dim.T],
  ['Zeit', ['w'], 604800, dim.T, X],
  ['Frequenz / Drehzahl', ['Hz'], 1, dim.Hz],
  ['Frequenz / Drehzahl', ['kHz'], 1e3, dim.Hz],
  ['Frequenz / Drehzahl', ['MHz'], 1e6, dim.Hz, X],
  ['Frequenz / Drehzahl', ['U/min', 'rpm'], 1 / 60, dim.Hz, { disp: { de: 'U/min', en: 'rpm' } }],
  ['Kraft', ['N', 'Newton'], 1, dim.F],
  ['Kraft', ['daN'], 10, dim.F],
  ['Kraft', ['kN'], 1e3, dim.F],
  ['Kraft', ['MN'], 1e6, dim.F, X],
  ['Druck / Spannung', ['Pa'], 1, dim.PR],
  ['Druck / Spannung', ['hPa'], 100, dim.PR],
  ['Druck / Spannung', ['kPa'], 1e3, dim.PR],
  ['Druck / Spannung', ['MPa'], 1e6, dim.PR, X],
  ['Druck / Spannung', ['GPa'], 1e9, dim.PR],
  ['Druck / Spannung', ['bar'], 1e5, dim.PR],
  ['Druck / Spannung', ['mbar'], 100, dim.PR, X],
  ['Druck / Spannung', ['psi'], 6894.757293168, dim.PR],
  ['Energie / Drehmoment', ['J', 'Joule'], 1, dim.EN],
  ['Energie / Drehmoment', ['kJ'], 1e3, dim.EN],
  ['Energie / Drehmoment', ['MJ'], 1e6, dim.EN, X],
  ['Energie / Drehmoment', ['Wh'], 3600, dim.EN],
  ['Energie / Drehmoment', ['kWh'], 3.6e6, dim.EN],
  ['Energie / Drehmoment', ['MWh'], 3.6e9, dim.EN, X],
  ['Energie / Drehmoment', ['kcal'], 4184, dim.EN],
  ['Energie / Drehmoment', ['Nm'], 1, dim.EN, X],
  ['Leistung', ['W', 'Watt'], 1, dim.PW],
  ['Leistung', ['mW'], 1e-3, dim.PW, X],
  ['Leistung', ['kW'], 1e3, dim.PW],
  ['Leistung', ['MW'], 1e6, dim.PW, X],
  ['Leistung', ['PS'], 735.49875, dim.PW],
  ['Leistung', ['hp'], 745.699872, dim.PW],
  ['Elektrik', ['A', 'Ampere'], 1, dim.I],
  ['Elektrik', ['mA'], 1e-3, dim.I, X],
  ['Elektrik', ['kA'], 1e3, dim.I],
  ['Elektrik', ['V', 'Volt'], 1, dim.U],
  ['Elektrik', ['mV'], 1e-3, dim.U, X],
  ['Elektrik', ['kV'], 1e3, dim.U],
  ['Elektrik', ['Ω', 'Ohm'], 1, dim.R],
  ['Elektrik', ['kΩ', 'kOhm'], 1e3, dim.R],
  ['Elektrik', ['MΩ', 'MOhm'], 1e6, dim.R, X],
  ['Elektrik', ['Ah'], 3600, dim.Q],
  ['Elektrik', ['mAh'], 3.6, dim.Q, X],
  ['Temperatur', ['K', 'Kelvin'], 1, dim.K, { temp: true }],
  ['Temperatur', ['°C', 'degC'], 1, dim.K, { temp: true, off: 273.15 }],
  ['Temperatur', ['°F', 'degF'], 5 / 9, dim.K, { temp: true, off: 459.67 }],
  ['Winkel', ['°', 'deg'], Math.PI / 180, dim.none],
  ['Winkel', ['rad'], 1, dim.none, X],
  ['Stück', ['Stk', 'Stück', 'Stck', 'pcs', 'pc', 'piece', 'pieces'], 1, dim.P, { disp: { de: 'Stk', en: 'pcs' } }],
  ['Währung', ['€', 'EUR', 'Euro', 'euro'], 1, dim.E],
  ['Währung', ['ct', 'Cent'], 0.01, dim.E],
];

// Exchange-rate currencies: code, optional sign as a second name, and the text shown.
const RATE_CURRENCIES = [
  ['USD', '$', '$'], ['GBP', '£', '£'], ['CHF'], ['JPY', '¥'], ['CNY'], ['PLN'], ['CZK'],
  ['SEK'], ['NOK'], ['DKK'], ['HUF'], ['RON'], ['TRY'], ['CAD'], ['AUD'], ['INR'],
  ['BTC', '₿'], ['ETH'],
];

for (const [cat, names, f, d, opt] of CATALOGUE) def(cat, names, f, d, opt);
for (const [code, sign, disp] of RATE_CURRENCIES) {
  def('Währung', sign ? [code, sign] : [code], NaN, dim.E, { exact: true, fx: true, disp: disp ?? code });
}

// Spellings already looked up, hits and misses alike; bounded like the other text caches.
const unitCache = new Memo();

function lookup(name) {
  if (ALIAS.has(name)) return ALIAS.get(name);
  if (name.length >= 2) return CI.get(name.toLowerCase()) ?? null;
  return null;
}

function resolve(name) {
  const sym = lookup(name);
  if (sym) return { sym, pow: 1 };
  const last = name.at(-1);
  if (name.length >= 2 && (last === '2' || last === '3')) {
    const root = lookup(name.slice(0, -1));
    if (root) return { sym: root, pow: Number(last) };
  }
  return null;
}

// The unit a word names, with the power its spelling carries ("m2"), or null.
export function findUnit(name) {
  return unitCache.get(name, (word) => {
    const ref = resolve(word);
    return ref && Object.freeze(ref);
  });
}

export function dispOf(sym) {
  const { disp } = UNITS[sym];
  return typeof disp === 'string' ? disp : disp[context.lang];
}
