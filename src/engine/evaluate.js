// A whole note, line by line: results, errors and text lines, with blocks, sums and variables.
import { tokenize, KW, LETTERS, NUM_RE } from './tokens.js';
import { classify, Parser } from './parser.js';
import { UNITS, FX, D, findUnit } from './units.js';
import { CE } from './errors.js';
import { fmtQ } from './format.js';
import { t } from '../texts/texts.js';
import { context } from '../context.js';
import { Memo } from './memo.js';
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

// The state one line hands to the next; a run may start from the state some line entered with.
export class EvalContext {
  constructor(vars = new Map(), prev = null, block = []) {
    this.vars = vars;
    this.prev = prev;
    this.block = block;
    this.agg = false;
    // What the line just evaluated left to the lines after it (see BLOCK_END), and the names its
    // code reads: a variable can change its result only when it is among them.
    this.step = null;
    this.reads = null;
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
// reserved), the expression's tokens and the names among them.
function lineForm(rate, name, expr) {
  const toks = tokenize(expr);
  const names = [...new Set(toks.filter((tk) => tk.t === 'id').map((tk) => tk.s))];
  const reserved = name !== null && isReserved(name);
  return Object.freeze({ rate, name, reserved, toks, names });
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

// A form's classification depends only on which of its names are variables: one bit per name.
// A line mostly sees the same few of those states, so a few are kept beside the form, as pairs of
// mask and classification in a plain array: a map for each line would cost a new line twice.
const MASK_BITS = 30;
const MASKS_KEPT = 4;
const readEntry = (src) => ({ form: readForm(src), byMask: [] });

// Most lines stay the same between keystrokes, so what depends only on a line's text (and the
// language) is kept, up to a bound. Its keys are parts of the line memo's own copies.
const FORMS = { de: new Memo(undefined, { copy: false }), en: new Memo(undefined, { copy: false }) };
const entryOf = (src) => FORMS[context.lang].get(src, readEntry);

// Whether the kept tokens hold something to compute, and whether that is only a "prev" word.
function meaning(toks) {
  let value = false;
  let prevOnly = true;
  let opOrArrow = false;
  for (const tk of toks) {
    // A conversion into unknown words counts as those words («vor in Berlin» stays text).
    if (tk.target !== undefined) continue;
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

// A classification and the meaning of its kept tokens, kept beside the line's form.
function classifyWithMeaning(toks, vars) {
  const c = classify(toks, vars);
  return { ...c, ...meaning(c.toks) };
}

function classifiedOnce({ form, byMask }, vars) {
  const { names } = form;
  if (names.length > MASK_BITS) return classifyWithMeaning(form.toks, vars);
  let mask = 0;
  for (let i = 0; i < names.length; i++) if (vars.has(names[i])) mask |= 1 << i;
  for (let k = 0; k < byMask.length; k += 2) if (byMask[k] === mask) return byMask[k + 1];
  if (byMask.length >= 2 * MASKS_KEPT) byMask.length = 0;
  const value = classifyWithMeaning(form.toks, vars);
  byMask.push(mask, value);
  return value;
}

// A number in the other notation beside an operator, or right after the "=" of an assignment or
// a rate line, would silently drop out of the calculation: the line fails, naming it and the
// decimal separator to write.
function classified(entry, vars) {
  const c = classifiedOnce(entry, vars);
  const { toks, rate, name } = entry.form;
  const lead = rate || name ? toks[0] : undefined;
  const misread = c.misread ?? (lead?.other ? lead.s : null);
  if (misread !== null) throw new CE('eNotation', misread, NUM_RE[context.lang].dsep);
  return c;
}

function rateLine(entry, ctx) {
  const q = new Parser(classified(entry, ctx.vars).toks, ctx).line();
  if (q.pct || !sameDim(dimOf(q.u), CURRENCY)) throw new CE('eRateUnit');
  needRates(q.u);
  UNITS[entry.form.rate].f = si(q);
  return { q, name: null, rate: true };
}

function evalEntry(entry, ctx) {
  const { form } = entry;
  if (form.rate) return rateLine(entry, ctx);
  const { name } = form;
  if (form.reserved) throw new CE('eReserved', name);
  const { toks, unknown, targetWords, value, prevOnly } = classified(entry, ctx.vars);
  if (!value) {
    if (name) throw new CE('eNoValue');
    return null;
  }
  if (!name && prevOnly && unknown > 0) return null;
  let q;
  try {
    q = new Parser(toks, ctx).line();
  } catch (e) {
    // A target of unknown words fails, unless other unknown words make the line text.
    const target = e instanceof CE && e.key === 'eTargetWord' && unknown === targetWords;
    if (e instanceof CE && unknown > 0 && !name && !target) return null;
    throw e;
  }
  if (name) ctx.vars.set(name, q);
  return { q, name };
}

// The code a line gives to evalEntry: null for a blank line or a heading (the block ends), ''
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

// Code longer than this is not calculated: reading it would take seconds on every
// key (a million characters took ten), and no calculation is that long.
export const LINE_MAX = 10000;
const TOO_LONG = Object.freeze({});

// A line's entry straight from its text, in one look-up: null and '' as from readSource, TOO_LONG
// for code past LINE_MAX.
function lineEntryOf(line) {
  const src = readSource(line);
  if (src === null || src === '') return src;
  return src.length > LINE_MAX ? TOO_LONG : entryOf(src);
}

// A long line is read afresh each time rather than kept, so that it does not crowd out the rest.
const LINES = { de: new Memo(), en: new Memo() };
const lineEntry = (line) => (line.length > LINE_MAX ? lineEntryOf(line) : LINES[context.lang].get(line, lineEntryOf));
const NO_NAMES = Object.freeze([]);

// A line's step is what it leaves to the lines after it: null when nothing, BLOCK_END when it
// ends the block, the value itself when it became the previous result (the line's result tells
// the variable it set and whether it joined the block), else a Step: a rate line's currency and
// factor, or the variable whose value could not be shown. A step of its own for every line with a
// result would slow the whole evaluation down by a fair part.
export const BLOCK_END = Object.freeze({ end: true });

export class Step {
  constructor(name, rate, f, q) {
    Object.assign(this, { name, rate, f, q });
  }
}

// The variable a line's step sets, given the line's result.
export const nameOf = (step, r) => (step instanceof Step ? step.name : r?.name);

// Whether a line's value joined the block.
export const joins = (step, r) => !(step instanceof Step) && !r.agg && !step.pct;

const failed = (e) => ({ err: e instanceof CE ? e.message : t('eGeneric') });

// One line's result; its step is left in ctx.step.
export function evalLine(line, ctx) {
  const entry = lineEntry(line);
  ctx.step = null;
  ctx.reads = entry?.form ? entry.form.names : NO_NAMES;
  if (entry === null) {
    ctx.block = [];
    ctx.step = BLOCK_END;
    return null;
  }
  if (entry === '') return null;
  if (entry === TOO_LONG) return { err: t('eTooLong') };
  ctx.agg = false;
  let r;
  try {
    r = evalEntry(entry, ctx);
  } catch (e) {
    return failed(e);
  }
  if (!r) return null;
  const { form } = entry;
  if (r.rate) ctx.step = new Step(null, form.rate, UNITS[form.rate].f, r.q);
  let shown;
  try {
    shown = fmtQ(r.q);
  } catch (e) {
    // The variable has its value all the same.
    if (r.name) ctx.step = new Step(r.name, null, 0, r.q);
    return failed(e);
  }
  if (!r.rate) {
    if (!ctx.agg && !r.q.pct) ctx.block.push(r.q);
    ctx.prev = r.q;
    ctx.step = r.q;
  }
  return { text: shown.text, num: shown.num, name: r.name, agg: ctx.agg, rate: r.rate === true };
}

export const hasResult = (r) => r !== null && r.err === undefined;

// The variables assigned anywhere in the note, in the order of their first assignment; with
// `from`, those of the lines from there on added to `names`.
export function namesOf(steps, lines, from = 0, names = new Set()) {
  for (let i = from; i < steps.length; i++) {
    const name = nameOf(steps[i], lines[i]);
    if (name) names.add(name);
  }
  return names;
}

// Every line of a note from the start: the results, the steps, the names each line reads, where
// each line starts (and, last, the text's length + 1) and the number of lines with a result.
// `run(until)` evaluates the lines up to line `until` and answers whether all are done; a note is
// evaluated in parts by calling it again, while the factors its rate lines set wait in between.
export function evaluation(text) {
  for (const sym of FX) UNITS[sym].f = UNITS[sym].base;
  const ctx = new EvalContext();
  const texts = text.split('\n');
  const starts = new Int32Array(texts.length + 1);
  for (let i = 0; i < texts.length; i++) starts[i + 1] = starts[i] + texts[i].length + 1;
  let fx = FX.map((sym) => UNITS[sym].f);
  const done = {
    lines: [], steps: [], reads: [], starts, count: 0, total: texts.length,
    run(until) {
      FX.forEach((sym, i) => { UNITS[sym].f = fx[i]; });
      const end = Math.min(texts.length, until);
      for (let i = done.lines.length; i < end; i++) {
        const r = evalLine(texts[i], ctx);
        if (hasResult(r)) done.count++;
        done.lines.push(r);
        done.steps.push(ctx.step);
        done.reads.push(ctx.reads);
      }
      fx = FX.map((sym) => UNITS[sym].f);
      return done.lines.length === texts.length;
    },
  };
  return done;
}

export function evaluateAll(text) {
  const all = evaluation(text);
  all.run(Infinity);
  return all;
}

export function evaluate(text) {
  const { lines, steps, count } = evaluateAll(text);
  return { lines, names: namesOf(steps, lines), count };
}
