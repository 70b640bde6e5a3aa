// A whole note, line by line: results, errors and text lines, with blocks, sums and variables.
import { tokenize, KW, LETTERS } from './tokens.js';
import { classify, Parser } from './parser.js';
import { UNITS, FX, D, findUnit } from './units.js';
import { CE } from './errors.js';
import { fmtQ } from './format.js';
import { settings } from './settings.js';
import { t } from '../texts/texts.js';
import { context } from '../context.js';
import { TextMemo } from './memo.js';
import {
  Q, cloneQ, addQ, mulQ, si, dimOf, sameDim, needRates, FUNCS, CONSTS,
} from './quantity.js';

export const HEAD_RE = /^\s*#{1,6}(?:\s|$)/;
// Groups: indentation, bullet, number, its delimiter, check box; the match covers the white space after them.
export const LIST_RE = /^(\s*)(?:([-*•])\s+|(\d+)([.)])\s+)?(?:(\[[ xX]\])(?:\s+|$))?/;
// The lookahead settles in one pass whether a ":" comes before any "="; so no backtracking on long lines.
export const LABEL_RE = new RegExp(`^(?=[^:=]*:)[^:=${LETTERS}]*[${LETTERS}][^:=]*:\\s*`);
// The blanks before the expression are taken whole, as an atomic group would (a lookahead and its
// backreference): else a line break far right makes the match try every split of a long blank run.
const ASSIGN_RE = new RegExp(
  `^\\s*(?<name>[${LETTERS}_][${LETTERS}0-9_]*)\\s*=(?!=)(?=(?<ws>\\s*))\\k<ws>(?<expr>.*)$`,
);
const RATE_RE = /^\s*1\s*(?<cur>[A-Za-z€$£¥₿]{1,4})\s*=(?=(?<ws>\s*))\k<ws>(?<expr>.+)$/;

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

function isReserved(name) {
  const lower = name.toLowerCase();
  return KW.has(lower) || FUNCS.has(lower) || CONSTS.has(lower);
}

// A line's code as read: the currency it rates or the name it assigns (and whether that name is
// reserved), the expression's tokens and the names among them. Its classification is kept for the
// variables its names last were, and its last shown result for the next keystroke.
function lineForm(rate, name, expr) {
  const toks = tokenize(expr);
  const names = [...new Set(toks.filter((tk) => tk.t === 'id').map((tk) => tk.s))];
  const reserved = name !== null && isReserved(name);
  return { rate, name, reserved, toks, names, mask: -1, cls: null, shown: null };
}

function readForm(src) {
  const code = stripTrailingEq(src);
  const rm = RATE_RE.exec(code);
  if (rm) {
    const ref = findUnit(rm.groups.cur);
    // "USD2" names the unit USD², not the currency.
    if (ref && ref.pow === 1 && UNITS[ref.sym].fx) return lineForm(ref.sym, null, rm.groups.expr);
  }
  const am = ASSIGN_RE.exec(code);
  return am ? lineForm(null, am.groups.name, am.groups.expr) : lineForm(null, null, code);
}

// Most lines stay the same between keystrokes, so what depends only on a line's text (and the
// language) is kept, up to a bound.
const FORMS = { de: new TextMemo(), en: new TextMemo() };
const formOf = (src) => FORMS[context.lang].get(src, readForm);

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

// A classification and the meaning of its kept tokens, kept together with the line's form.
function classifyWithMeaning(toks, vars) {
  const { toks: kept, unknown } = classify(toks, vars);
  return { toks: kept, unknown, ...meaning(kept) };
}

const MASK_BITS = 30;

function classified(form, vars) {
  const { names } = form;
  if (names.length > MASK_BITS) return classifyWithMeaning(form.toks, vars);
  let mask = 0;
  for (let i = 0; i < names.length; i++) if (vars.has(names[i])) mask |= 1 << i;
  if (mask !== form.mask) {
    form.cls = classifyWithMeaning(form.toks, vars);
    form.mask = mask;
  }
  return form.cls;
}

function rateLine(form, ctx) {
  const q = new Parser(classified(form, ctx.vars).toks, ctx).line();
  if (q.pct || !sameDim(dimOf(q.u), CURRENCY)) throw new CE('eRateUnit');
  needRates(q.u);
  UNITS[form.rate].f = si(q);
  return { q, name: null, rate: true };
}

function sameUnits(a, b) {
  if (a.size !== b.size) return false;
  if (a.size === 0) return true;
  if (a.size === 1) {
    const [sym] = a.keys();
    return a.get(sym) === b.get(sym);
  }
  // The order of the units decides the text.
  const bk = b.keys();
  for (const sym of a.keys()) if (bk.next().value !== sym || a.get(sym) !== b.get(sym)) return false;
  return true;
}

const sameQ = (a, b) => a.x === b.x && a.pct === b.pct && sameUnits(a.u, b.u);

// The text of a result depends only on the quantity, the language and the decimals; a line
// mostly computes what it computed on the last keystroke.
function formatted(form, q) {
  const last = form.shown;
  if (last && last.dec === settings.dec && sameQ(last.q, q)) return last;
  // A value in the same units as the last one (a "Summe" in every block) keeps its unit text.
  const unit = last && !q.pct && !last.q.pct && sameUnits(last.q.u, q.u) ? last.unit : undefined;
  const shown = { dec: settings.dec, q, ...fmtQ(q, unit) };
  // A text that many lines share with other values ("Summe") keeps its first result: replacing
  // it on every miss would churn long-lived memory.
  if (!last || last.dec !== settings.dec) form.shown = shown;
  return shown;
}

function evalForm(form, ctx) {
  if (form.rate) return rateLine(form, ctx);
  const { name } = form;
  if (form.reserved) throw new CE('eReserved', name);
  const { toks, unknown, value, prevOnly } = classified(form, ctx.vars);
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

// The code a line gives to evalForm: null for a blank line or a heading (the block ends), ''
// when nothing is left after marker, comment and label.
function readSource(line) {
  // A note saved with CRLF line ends computes as with LF.
  const raw = line.endsWith('\r') ? line.slice(0, -1) : line;
  const c = codeOf(raw);
  if (c.code === undefined) return null;
  const label = LABEL_RE.exec(c.code);
  const src = label ? c.code.slice(label[0].length) : c.code;
  return NON_WS.test(src) ? src : '';
}

// A line's form straight from its text, in one look-up: null and '' as from readSource.
function lineFormOf(line) {
  const src = readSource(line);
  return src === null || src === '' ? src : formOf(src);
}

const LINES = { de: new TextMemo(), en: new TextMemo() };

function evalLine(line, ctx, names) {
  const form = LINES[context.lang].get(line, lineFormOf);
  if (form === null) {
    ctx.block = [];
    return null;
  }
  if (form === '') return null;
  ctx.agg = false;
  try {
    const r = evalForm(form, ctx);
    if (!r) return null;
    if (r.name) names.add(r.name);
    const { text, num } = formatted(form, r.q);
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
    const r = evalLine(line, ctx, names);
    if (r && !r.err) count++;
    return r;
  });
  return { lines, names, count };
}
