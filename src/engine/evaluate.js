// A whole note, line by line: results, errors and text lines, with blocks, sums and variables.
import { tokenize, KW } from './tokens.js';
import { classify, Parser } from './parser.js';
import { UNITS, FX, D, findUnit } from './units.js';
import { CE } from './errors.js';
import { fmtQ } from './format.js';
import { t } from '../ui/texts.js';
import {
  Q, cloneQ, addQ, mulQ, si, dimOf, sameDim, needRates, FUNCS, CONSTS,
} from './quantity.js';

const LETTER = 'A-Za-zÄÖÜäöüß';

export const HEAD_RE = /^\s*#{1,6}(?:\s|$)/;
// Parts: indentation, bullet, number, its delimiter, check box; the match covers the white space after them.
export const LIST_RE = /^(\s*)(?:([-*•])\s+|(\d+)([.)])\s+)?(?:(\[[ xX]\])(?:\s+|$))?/;
// The lookahead settles in one pass whether a ":" comes before any "="; so no backtracking on long lines.
export const LABEL_RE = new RegExp(`^(?=[^:=]*:)[^:=${LETTER}]*[${LETTER}][^:=]*:\\s*`);
export const ASSIGN_RE = new RegExp(`^\\s*([${LETTER}_][${LETTER}0-9_]*)\\s*=(?!=)\\s*(.*)$`);
export const RATE_RE = /^\s*1\s*([A-Za-z€$£¥₿]{1,4})\s*=\s*(.+)$/;

const NON_WS = /\S/;
const CURRENCY = D({ E: 1 });

export function codeOf(raw) {
  if (!NON_WS.test(raw)) return { blank: true };
  if (HEAD_RE.test(raw)) return { heading: true };
  const body = raw.slice(LIST_RE.exec(raw)[0].length);
  const cut = body.indexOf('//');
  return { code: cut === -1 ? body : body.slice(0, cut) };
}

function stripTrailingEq(src) {
  const end = src.trimEnd();
  return end.endsWith('=') ? end.slice(0, -1) : src;
}

class EvalContext {
  constructor() {
    this.vars = new Map();
    this.prev = null;
    this.block = [];
    this.agg = false;
  }

  sum() {
    this.agg = true;
    if (!this.block.length) return Q(0);
    let s = cloneQ(this.block[0]);
    for (let i = 1; i < this.block.length; i++) s = addQ(s, this.block[i], 1);
    return s;
  }

  avg() {
    const s = this.sum();
    return this.block.length ? mulQ(s, Q(this.block.length), true) : Q(0);
  }
}

function rateLine(sym, expr, ctx) {
  const { toks } = classify(tokenize(expr), ctx.vars);
  const q = new Parser(toks, ctx).line();
  if (q.pct || !sameDim(dimOf(q.u), CURRENCY)) throw new CE('eRateUnit');
  needRates(q.u);
  UNITS[sym].f = si(q);
  return { q, name: null, rate: true };
}

function isReserved(name) {
  const lower = name.toLowerCase();
  return KW.has(lower) || FUNCS.has(lower) || CONSTS.has(lower);
}

// Whether the kept tokens hold something to compute, and whether that is only a "prev" word.
function meaning(toks) {
  let value = false;
  let prevOnly = true;
  let opOrArrow = false;
  for (const tk of toks) {
    if (tk.t === 'num' || (tk.t === 'id' && (tk.isVar || tk.cons !== undefined))) {
      value = true;
      prevOnly = false;
    } else if (tk.t === 'kw') {
      if (tk.k === 'prev') value = true;
      else {
        prevOnly = false;
        if (tk.k === 'sum' || tk.k === 'avg') value = true;
      }
    } else if (tk.t === 'conv' || (tk.t === 'op' && tk.v !== ';')) opOrArrow = true;
  }
  return { value, prevOnly: value && prevOnly && !opOrArrow };
}

export function evalSource(src, ctx) {
  const code = stripTrailingEq(src);
  const rm = RATE_RE.exec(code);
  if (rm) {
    const ref = findUnit(rm[1]);
    if (ref && UNITS[ref.sym].fx) return rateLine(ref.sym, rm[2], ctx);
  }
  let name = null;
  let expr = code;
  const am = ASSIGN_RE.exec(code);
  if (am) {
    name = am[1];
    if (isReserved(name)) throw new CE('eReserved', name);
    expr = am[2];
  }
  const { toks, unknown } = classify(tokenize(expr), ctx.vars);
  const { value, prevOnly } = meaning(toks);
  if (!value) {
    if (name) throw new CE('eNoValue');
    return null;
  }
  if (!name && prevOnly && unknown > 0) return null;
  let q;
  try {
    q = new Parser(toks, ctx).line();
  } catch (e) {
    if (e instanceof CE && unknown > 0 && !name) return null;
    throw e;
  }
  if (name) ctx.vars.set(name, q);
  return { q, name };
}

function evalLine(raw, ctx, names) {
  const c = codeOf(raw);
  if (!('code' in c)) {
    ctx.block = [];
    return null;
  }
  const label = LABEL_RE.exec(c.code);
  const code = label ? c.code.slice(label[0].length) : c.code;
  if (!NON_WS.test(code)) return null;
  ctx.agg = false;
  try {
    const r = evalSource(code, ctx);
    if (!r) return null;
    if (r.name) names.add(r.name);
    const { text, num } = fmtQ(r.q);
    if (!r.rate) {
      if (!ctx.agg && !r.q.pct) ctx.block.push(r.q);
      ctx.prev = r.q;
    }
    return { text, num, name: r.name, agg: ctx.agg, rate: r.rate === true };
  } catch (e) {
    return { err: e instanceof CE ? e.message : t('eGeneric') };
  }
}

export function evaluate(text) {
  for (const sym of FX) UNITS[sym].f = UNITS[sym].base;
  const ctx = new EvalContext();
  const names = new Set();
  let count = 0;
  const lines = text.split('\n').map((line) => {
    // A note saved with CRLF line ends computes as with LF.
    const raw = line.endsWith('\r') ? line.slice(0, -1) : line;
    const r = evalLine(raw, ctx, names);
    if (r && !r.err) count++;
    return r;
  });
  return { lines, names, count };
}
