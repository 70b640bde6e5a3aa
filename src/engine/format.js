import { context } from '../context.js';
import { UNITS, DIX, dispOf } from './units.js';
import { NUM_RE, SUP } from './tokens.js';
import { CE } from './errors.js';
import { settings } from './options.js';
import { Memo } from './memo.js';

const LOCALES = { de: 'de-DE', en: 'en-US' };
const PERCENT = { de: ' %', en: '%' };
const E = DIX.indexOf('E');
const NOT_MONEY = new Set(['ct', 'BTC', 'ETH']);
// From here on a whole number's shortest text has an exponent ("1e+21"), which no superscript writes.
const MAX_POWER = 1e21;

const dsep = () => NUM_RE[context.lang].dsep;

// Creating a formatter is slow and every line's result is formatted on every change.
const NF = new Memo();

// A negative value that rounds to zero shows no minus sign: "0,00", not "-0,00".
export function nf(min, max) {
  const { lang } = context;
  return NF.get(`${lang}:${min}:${max}`, () => new Intl.NumberFormat(LOCALES[lang], {
    minimumFractionDigits: min,
    maximumFractionDigits: max,
    useGrouping: 'always',
    signDisplay: 'negative',
  }));
}

// Language-neutral helpers; both round on the shortest decimal text, halves away from zero.
const sciNF = () => NF.get('sci', () => new Intl.NumberFormat('en-US', {
  notation: 'scientific',
  maximumFractionDigits: 4,
}));
const powNF = () => NF.get('pow', () => new Intl.NumberFormat('en-US', {
  maximumFractionDigits: 3,
  useGrouping: false,
}));

export const supNum = (n) => [...String(n)].map((c) => SUP.get(c) ?? c).join('');

export function supPow(p) {
  if (p === 1) return '';
  if (Number.isInteger(p)) return supNum(p);
  return '^' + powNF().format(p).replace('.', dsep());
}

const joined = (list, text) => (list ? `${list}·${text}` : text);

// Every result's units are written on every change, mostly a single unit: the texts are joined
// as they come, without lists.
export function fmtU(u) {
  let num = '';
  let den = '';
  let nDen = 0;
  for (const sym of u.keys()) {
    const p = u.get(sym);
    // A power that overflowed ("m^1e400") or is too large to write is no valid result.
    if (!(Math.abs(p) < MAX_POWER)) throw new CE('eInvalid');
    if (p > 0) num = joined(num, dispOf(sym) + supPow(p));
    else if (p < 0) {
      den = joined(den, dispOf(sym) + supPow(-p));
      nDen++;
    }
  }
  if (nDen && !num) return [...u.keys()].map((sym) => dispOf(sym) + supNum(u.get(sym))).join('·');
  if (!nDen) return num;
  return `${num}/${nDen === 1 ? den : `(${den})`}`;
}

export function isMoney(u) {
  if (!u || u.size !== 1) return false;
  const sym = u.keys().next().value;
  return u.get(sym) === 1 && UNITS[sym].d[E] === 1 && !NOT_MONEY.has(sym);
}

// The scientific form, or null for a value just below 1e-6 whose mantissa rounds up to 1·10⁻⁶:
// that text would read back as 1e-6, which shows as 0,000001.
function scientific(x) {
  const [mant, exp] = sciNF().format(x).split('E');
  if (Math.abs(x) < 1 && Number(exp) > -7) return null;
  return `${mant.replace('.', dsep())}·10${supNum(Number(exp))}`;
}

function numText(v, money) {
  if (settings.dec !== 'auto') {
    const d = Number(settings.dec);
    return nf(d, d).format(v);
  }
  if (money) return nf(2, 2).format(v);
  const a = Math.abs(v);
  const sci = v !== 0 && (a >= 1e15 || a < 1e-6) ? scientific(v) : null;
  if (sci !== null) return sci;
  const mf = a >= 1 ? 2 : v === 0 ? 0 : Math.min(10, 2 - Math.floor(Math.log10(a)));
  return nf(0, mf).format(v);
}

// Formatting through Intl is slow, and a note's results mostly come back on the next keystroke
// (a "Summe" in every block, each with its own value), so the texts of the current language and
// decimals are kept by value, up to a bound.
const KEPT = 20000;
const MONEY = new Memo(KEPT);
const PLAIN = new Memo(KEPT);
const moneyText = (v) => numText(v, true);
const plainText = (v) => numText(v, false);
let keptFor = { lang: null, dec: null };

export function fmtNum(x, u) {
  if (!Number.isFinite(x)) throw new CE('eInvalid');
  const v = Object.is(x, -0) ? 0 : x;
  if (keptFor.lang !== context.lang || keptFor.dec !== settings.dec) {
    MONEY.clear();
    PLAIN.clear();
    keptFor = { lang: context.lang, dec: settings.dec };
  }
  return isMoney(u) ? MONEY.get(v, moneyText) : PLAIN.get(v, plainText);
}

export function fmtQ(q) {
  if (q.pct) {
    const n = fmtNum(q.x * 100);
    return { text: n + PERCENT[context.lang], num: n };
  }
  const n = fmtNum(q.x, q.u);
  const unit = fmtU(q.u);
  return { text: unit ? `${n} ${unit}` : n, num: n };
}
