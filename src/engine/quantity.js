import { UNITS, CATS, ZERO, EN } from './units.js';
import { fmtU } from './format.js';
import { CE } from './errors.js';
import { t } from '../texts/texts.js';

const EPS_DIM = 1e-9;
const EPS_POW = 1e-12;
const STEP = 1 - 1e-12;
const NOISE = 1e-12;

// No operation changes a quantity's map once the quantity holds it, so results share the common
// maps (none, or one unit to the power 1); those refuse to change, so a slip cannot spread.
const refuse = () => {
  throw new TypeError('a shared unit map cannot change');
};
const fixed = (u) => Object.freeze(Object.defineProperties(u, {
  set: { value: refuse },
  delete: { value: refuse },
  clear: { value: refuse },
}));
const NO_UNITS = fixed(new Map());
const ONE = new Map(Object.keys(UNITS).map((sym) => [sym, fixed(new Map([[sym, 1]]))]));

// A number with a unit map (symbol to power, in insertion order), or a percentage (pct, x the
// fraction). fam is the family the value was last scaled in.
export const Q = (x, u = NO_UNITS, pct = false, fam = null) => ({ x, u, pct, fam });

export const isEmptyU = (u) => u.size === 0;

// Maps are walked by key: iterating entries makes a pair per symbol, on every operation.

// A map of one's own to change; walking it is faster than the Map constructor's copy.
function copyU(u) {
  const c = new Map();
  for (const sym of u.keys()) c.set(sym, u.get(sym));
  return c;
}

export const cloneQ = (q) => Q(q.x, isEmptyU(q.u) ? NO_UNITS : copyU(q.u), q.pct, q.fam);

// The symbol of u when u is one unit to the power 1, as most maps are; else null.
function soleUnit(u) {
  if (u.size !== 1) return null;
  const sym = u.keys().next().value;
  return u.get(sym) === 1 ? sym : null;
}

// A map equal to u for a result: a shared one where there is one.
function resultU(u) {
  if (isEmptyU(u)) return NO_UNITS;
  const sym = soleUnit(u);
  return sym ? ONE.get(sym) : copyU(u);
}

function dimInto(d, u) {
  d.fill(0);
  for (const sym of u.keys()) {
    const p = u.get(sym);
    const e = UNITS[sym].d;
    for (let i = 0; i < d.length; i++) d[i] += e[i] * p;
  }
  return d;
}

export const dimOf = (u) => dimInto(ZERO(), u);

// Scratch vectors for comparing dimensions without making new ones on every operation.
const DIM_A = ZERO();
const DIM_B = ZERO();

function facOf(u) {
  let f = 1;
  for (const sym of u.keys()) f *= UNITS[sym].f ** u.get(sym);
  return f;
}

export function sameDim(a, b) {
  for (let i = 0; i < a.length; i++) if (!(Math.abs(a[i] - b[i]) < EPS_DIM)) return false;
  return true;
}

function isZeroDim(d) {
  for (let i = 0; i < d.length; i++) if (!(Math.abs(d[i]) < EPS_DIM)) return false;
  return true;
}

// Two units to the power 1 compare by the number their dimension was given.
function sameDimU(u, v) {
  const a = soleUnit(u);
  const b = a && soleUnit(v);
  if (b) return UNITS[a].did === UNITS[b].did;
  return sameDim(dimInto(DIM_A, u), dimInto(DIM_B, v));
}

function sameU(a, b) {
  if (a.size !== b.size) return false;
  for (const sym of a.keys()) if (b.get(sym) !== a.get(sym)) return false;
  return true;
}

export function isDimless(q) {
  if (isEmptyU(q.u)) return true;
  const sym = soleUnit(q.u);
  return isZeroDim(sym ? UNITS[sym].d : dimInto(DIM_A, q.u));
}
export const si = (q) => (q.pct ? q.x : q.x * facOf(q.u));

// Changes u in place: u += sign * p of one symbol; a power that cancels is removed.
export function addTerm(u, sym, p, sign) {
  const n = (u.get(sym) ?? 0) + sign * p;
  if (Math.abs(n) < EPS_POW) u.delete(sym);
  else u.set(sym, n);
  return u;
}

// Changes u in place: u += sign * v.
export function addU(u, v, sign) {
  for (const sym of v.keys()) addTerm(u, sym, v.get(sym), sign);
  return u;
}

// Exchange-rate currencies without a rate among syms, added to missing (made when first needed).
function withoutRate(syms, missing) {
  let out = missing;
  for (const sym of syms) {
    const e = UNITS[sym];
    if (e.fx && !Number.isFinite(e.f) && !out?.includes(sym)) (out ??= []).push(sym);
  }
  return out;
}

function raiseMissing(missing) {
  if (missing) throw new CE('eNoRate', missing.join(', '), missing[0]);
}

export function needRates(...maps) {
  let missing = null;
  for (const u of maps) missing = withoutRate(u.keys(), missing);
  raiseMissing(missing);
}

const unitText = (u) => (isEmptyU(u) ? t('eNumber') : fmtU(u));

export function linX(q, target) {
  if (sameU(q.u, target)) return q.x;
  if (!sameDimU(q.u, target)) throw new CE('eUnits', unitText(target), unitText(q.u));
  needRates(q.u, target);
  return (q.x * facOf(q.u)) / facOf(target);
}

function soleTemp(u) {
  const sym = soleUnit(u);
  return sym && UNITS[sym].temp ? UNITS[sym] : null;
}

// Between two single temperature units the scales' zero points differ; taking off the target's
// offset must not leave rounding noise where the result is zero (32 °F is 0 °C).
function affine(x, from, to) {
  return plus(((x + from.off) * from.f) / to.f, -to.off);
}

// A sum whose terms cancel keeps only rounding noise (0.1 + 0.2 - 0.3 is 5.6e-17); that noise is 0.
function plus(a, b) {
  const r = a + b;
  return Math.abs(r) < NOISE * Math.max(Math.abs(a), Math.abs(b)) ? 0 : r;
}

export function convertTo(q, target) {
  const from = soleTemp(q.u);
  const to = soleTemp(target);
  const x = from && to ? affine(q.x, from, to) : linX(q, target);
  return Q(x, resultU(target));
}

const DERIVED = [
  ['N', 'kN', 'MN'],
  ['Pa', 'kPa', 'MPa', 'GPa'],
  ['mW', 'W', 'kW', 'MW'],
  ['mV', 'V', 'kV'],
  ['Ω', 'kΩ', 'MΩ'],
  ['mA', 'A', 'kA'],
  ['mm', 'm', 'km'],
  ['kg'],
  ['s', 'min', 'h'],
].map((fam) => ({ d: UNITS[fam[0]].d, fam }));

const WH = ['Wh', 'kWh', 'MWh'];
const NM = ['Nm'];
const JOULES = ['J', 'kJ', 'MJ'];
const POWERISH = new Set(['W', 'mW', 'kW', 'MW', 'PS', 'hp', 'Wh', 'kWh', 'MWh']);
const FORCES = new Set(['N', 'daN', 'kN', 'MN']);
const LENGTHS = new Set(CATS.find((c) => c.cat === 'Länge').list);

function familyFor(d, syms) {
  if (sameDim(d, EN)) {
    if (syms.some((s) => POWERISH.has(s))) return WH;
    const torque = syms.length === 2 && syms.some((s) => FORCES.has(s)) && syms.some((s) => LENGTHS.has(s));
    return torque ? NM : JOULES;
  }
  return DERIVED.find((row) => sameDim(row.d, d))?.fam ?? null;
}

export function chooseScale(s, fam) {
  if (s === 0) return fam.find((sym) => UNITS[sym].f === 1) ?? fam[0];
  for (let i = fam.length - 1; i >= 0; i--) {
    if (Math.abs(s / UNITS[fam[i]].f) >= STEP) return fam[i];
  }
  return fam[0];
}

// The first pair of units of one dimension, in map order, or null.
function firstSameDimPair(u) {
  let i = 0;
  for (const a of u.keys()) {
    let j = 0;
    for (const b of u.keys()) {
      if (j++ > i && UNITS[a].did === UNITS[b].did) return [a, b];
    }
    i++;
  }
  return null;
}

// The value s (in base units) in the best unit of the family.
function inFamily(s, fam) {
  const m = chooseScale(s, fam);
  return Q(s / UNITS[m].f, ONE.get(m), false, fam);
}

// Merges and collapses u, a map of the caller's own that this changes.
function merged(x0, u) {
  let x = x0;
  for (let pair = firstSameDimPair(u); pair; pair = firstSameDimPair(u)) {
    const [a, b] = pair;
    raiseMissing(withoutRate(pair, null));
    const p = u.get(b);
    x *= (UNITS[b].f / UNITS[a].f) ** p;
    u.delete(b);
    addTerm(u, a, p, 1);
  }
  if (u.size >= 2) {
    const d = dimInto(DIM_A, u);
    if (isZeroDim(d)) return Q(x * facOf(u));
    const fam = familyFor(d, [...u.keys()]);
    if (fam) return inFamily(x * facOf(u), fam);
  }
  return Q(x, isEmptyU(u) ? NO_UNITS : u);
}

// x in like's map, rescaled with like's family.
function scaled(x, like) {
  if (like.fam && like.u.size === 1) return inFamily(x * facOf(like.u), like.fam);
  return Q(x, resultU(like.u), false, like.fam);
}

export function addQ(l, r, sg) {
  if (r.pct && !l.pct) return scaled(l.x * (1 + sg * r.x), l);
  if (l.pct && r.pct) return Q(l.x + sg * r.x, NO_UNITS, true);
  const left = l.pct ? Q(l.x) : l;
  if (isEmptyU(left.u) && !isEmptyU(r.u)) return scaled(plus(left.x, sg * r.x), r);
  if (isEmptyU(r.u)) return scaled(plus(left.x, sg * r.x), left);
  return scaled(plus(left.x, sg * linX(r, left.u)), left);
}

export function mulQ(l, r, div) {
  if (div && r.x === 0) throw new CE('eDiv0');
  const x = div ? l.x / r.x : l.x * r.x;
  if (l.pct && r.pct && !div) return Q(x, NO_UNITS, true);
  if (isEmptyU(r.u)) return scaled(x, l);
  if (isEmptyU(l.u) && !div) return scaled(x, r);
  return merged(x, addU(copyU(l.u), r.u, div ? -1 : 1));
}

export function powQ(b, e) {
  if (!isDimless(e)) throw new CE('eExp');
  const n = si(e);
  const u = new Map();
  for (const sym of b.u.keys()) {
    const p = b.u.get(sym);
    if (Math.abs(p * n) >= EPS_POW) u.set(sym, p * n);
  }
  return merged(b.x ** n, u);
}

// A dimensionless argument as a number: a percentage's fraction, else its value in base units.
function num(q) {
  if (!isDimless(q)) throw new CE('eFuncNum');
  return si(q);
}

const oneArg = (name, fn) => (args) => {
  if (args.length !== 1) throw new CE('eOneArg', name);
  return fn(args[0]);
};
const plainFn = (name, f) => oneArg(name, (q) => Q(f(num(q))));

const rounding = (f) => (args) => {
  if (!args.length) throw new CE('eArgs');
  const [q, decimals] = args;
  const k = 10 ** (decimals ? num(decimals) : 0);
  return Q(f(q.x * k) / k, resultU(q.u), q.pct);
};

const pick = (better) => (args) => {
  if (!args.length) throw new CE('eArgs');
  let best = args[0];
  for (const a of args.slice(1)) {
    const plain = isEmptyU(best.u);
    // A currency without a rate has no value to compare; it must not silently lose.
    if (plain) needRates(a.u);
    if (better(plain ? si(a) : linX(a, best.u), plain ? si(best) : best.x)) best = a;
  }
  return cloneQ(best);
};

const sqrt = oneArg('sqrt', (q) => powQ(q, Q(0.5)));
const abs = oneArg('abs', (q) => Q(Math.abs(q.x), resultU(q.u), q.pct));
const round = rounding(Math.round);
const floor = rounding(Math.floor);
const ceil = rounding(Math.ceil);

export const FUNCS = new Map([
  ['sqrt', sqrt], ['wurzel', sqrt],
  ['abs', abs], ['betrag', abs],
  ['round', round], ['runden', round],
  ['floor', floor], ['abrunden', floor],
  ['ceil', ceil], ['aufrunden', ceil],
  ...['sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'exp'].map((name) => [name, plainFn(name, Math[name])]),
  ['ln', plainFn('ln', Math.log)],
  ['log', plainFn('log', Math.log10)],
  ['min', pick((a, b) => a < b)],
  ['max', pick((a, b) => a > b)],
]);

export const CONSTS = new Map([['pi', Math.PI], ['π', Math.PI]]);

export const SCALE = new Map([
  ...['tsd', 'tausend', 'thousand'].map((w) => [w, 1e3]),
  ...['mio', 'million', 'millionen', 'millions'].map((w) => [w, 1e6]),
  ...['mrd', 'milliarde', 'milliarden', 'billion', 'billions', 'bn'].map((w) => [w, 1e9]),
]);
