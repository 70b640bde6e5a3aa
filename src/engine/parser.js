// Second and third stage of the expression language: resolve words, then compute while reading.
import { KW, PCT_KW } from './tokens.js';
import { findUnit } from './units.js';
import { CE } from './errors.js';
import { Memo } from './memo.js';
import {
  Q, cloneQ, addQ, mulQ, powQ, convertTo, si, isDimless, isEmptyU, addTerm, FUNCS, CONSTS, SCALE,
} from './quantity.js';

// What a spelling names apart from variables; pure, so kept.
const WORDS = new Memo();

function lookUp(s) {
  const lower = s.toLowerCase();
  const ref = findUnit(s);
  const cons = CONSTS.has(s) ? CONSTS.get(s) : CONSTS.get(lower);
  const w = {
    kw: KW.get(lower),
    unit: ref ? ref.sym : null,
    upow: ref ? ref.pow : 1,
    func: FUNCS.has(lower) ? lower : null,
    cons,
    scale: SCALE.get(lower),
  };
  w.known = w.unit !== null || w.func !== null || cons !== undefined || w.scale !== undefined;
  return w;
}

const wordInfo = (s) => WORDS.get(s, lookUp);

const isConv = (tk) => tk !== undefined && (tk.t === 'conv' || (tk.t === 'kw' && tk.k === 'conv'));
const isOp = (tk, v) => tk !== undefined && tk.t === 'op' && tk.v === v;
const isU = (tk) => tk !== undefined && tk.t === 'id' && tk.unit !== null;

function convKept(next, after) {
  return isU(next) || isOp(next, '%') || (next?.t === 'num' && next.v === 1 && isOp(after, '/'));
}

// The operators beside which a digit run of the other notation was meant as a number.
const ARITH = new Set(['+', '-', '*', '/', '^']);
const isArith = (tk) => tk !== undefined && tk.t === 'op' && ARITH.has(tk.v);

// The classified form of a word the tokenizer made a name: a keyword, a known name, or null.
function named(tk, vars) {
  const w = wordInfo(tk.s);
  if (w.kw) return { t: 'kw', k: w.kw, s: tk.s };
  const isVar = vars.has(tk.s);
  if (!isVar && !w.known) return null;
  return {
    t: 'id', s: tk.s, isVar, unit: w.unit, upow: w.upow, func: w.func, cons: w.cons, scale: w.scale,
  };
}

// Besides the kept tokens and the unknown count: `misread`, the first number written in the other
// notation beside an operator («2 * 1.25 €» in German), or null; and `targetWords`, the number of
// unknown names that end the line right after a conversion («100 km/h in mph»). That conversion is
// kept and names the first of them as its `target`.
export function classify(toks, vars) {
  const first = [];
  let unknown = 0;
  let misread = null;
  // The tokens dropped since the last kept one: the first one's text, their count, and whether all
  // are names (a digit run such as a date is no target).
  let tail = null;
  for (let i = 0; i < toks.length; i++) {
    const tk = toks[i];
    const kept = tk.t === 'word' ? null : tk.t === 'id' ? named(tk, vars) : tk;
    if (kept) {
      first.push(kept);
      tail = null;
      continue;
    }
    unknown++;
    tail ??= { s: tk.s, n: 0, names: true };
    tail.n++;
    tail.names &&= tk.t === 'id';
    if (misread === null && tk.other && (isArith(toks[i - 1]) || isArith(toks[i + 1]))) misread = tk.s;
  }
  const last = first.length - 1;
  const target = tail?.names && isConv(first[last]) ? tail.s : null;
  const kept = [];
  for (let i = 0; i < first.length; i++) {
    let tk = first[i];
    let keep = true;
    if (i === last && target !== null) tk = { ...tk, target };
    else if (isConv(tk)) keep = convKept(first[i + 1], first[i + 2]);
    else if (tk.t === 'kw' && PCT_KW.has(tk.k)) {
      const last = kept[kept.length - 1];
      keep = isOp(last, '%') || (last?.t === 'id' && last.isVar);
    }
    if (keep) kept.push(tk);
    else unknown++;
  }
  return { toks: kept, unknown, misread, targetWords: target === null ? 0 : tail.n };
}

const isScaleTok = (tk) =>
  tk !== undefined && tk.t === 'id' && tk.scale !== undefined && tk.unit === null && !tk.isVar;

function scaled(q, factor) {
  const c = cloneQ(q);
  c.x *= factor;
  return c;
}

export class Parser {
  constructor(toks, ctx) {
    this.toks = toks;
    this.ctx = ctx;
    this.i = 0;
  }

  pk(n = 0) {
    return this.toks[this.i + n];
  }

  acc(v) {
    if (!isOp(this.pk(), v)) return false;
    this.i++;
    return true;
  }

  line() {
    let q = this.expr();
    const conv = this.pk();
    if (isConv(conv)) {
      this.i++;
      q = this.target(q, conv.target);
    }
    const rest = this.pk();
    if (rest) throw new CE('eUnexpected', rest.s);
    return q;
  }

  // `word`: the unknown word written as the target, if any.
  target(q, word) {
    if (this.acc('%')) {
      if (!isDimless(q)) throw new CE('ePctConv');
      return Q(q.pct ? q.x : si(q), undefined, true);
    }
    const u = this.uexpr(true);
    if (!u) throw word === undefined ? new CE('eTarget') : new CE('eTargetWord', word);
    return convertTo(q.pct ? Q(q.x) : q, u);
  }

  expr() {
    let l = this.mul();
    for (;;) {
      if (this.acc('+')) l = addQ(l, this.mul(), 1);
      else if (this.acc('-')) l = addQ(l, this.mul(), -1);
      else return l;
    }
  }

  mul() {
    let l = this.unary();
    for (;;) {
      const tk = this.pk();
      if (isOp(tk, '*')) {
        this.i++;
        l = mulQ(l, this.unary(), false);
      } else if (isOp(tk, '/')) {
        this.i++;
        l = mulQ(l, this.unary(), true);
      } else if (l.pct && tk?.t === 'kw' && PCT_KW.has(tk.k)) {
        this.i++;
        const r = this.unary();
        if (tk.k === 'von') l = mulQ(r, l, false);
        else l = addQ(r, l, tk.k === 'auf' ? 1 : -1);
      } else return l;
    }
  }

  unary() {
    if (this.acc('-')) return scaled(this.unary(), -1);
    if (this.acc('+')) return this.unary();
    return this.power();
  }

  power() {
    const base = this.postfix();
    return this.acc('^') ? powQ(base, this.unary()) : base;
  }

  postfix() {
    let q = this.primary();
    for (;;) {
      const tk = this.pk();
      if (isOp(tk, '%')) {
        this.i++;
        if (!isEmptyU(q.u)) throw new CE('ePctUnit');
        q = Q(q.x / 100, undefined, true);
      } else if (tk?.t === 'pow') {
        this.i++;
        q = powQ(q, Q(tk.v));
      } else if (isScaleTok(tk)) {
        this.i++;
        q = scaled(q, tk.scale);
      } else return q;
    }
  }

  primary() {
    const tk = this.pk();
    if (!tk) throw new CE('eIncomplete');
    this.i++;
    if (tk.t === 'num') return this.number(tk.v);
    if (isOp(tk, '(')) return this.group();
    if (tk.t === 'id') return this.name(tk);
    if (tk.t === 'kw') return this.keyword(tk);
    throw new CE('eUnexpected', tk.s);
  }

  number(v) {
    let x = v;
    while (isScaleTok(this.pk())) x *= this.toks[this.i++].scale;
    return isU(this.pk()) ? Q(x, this.uexpr(false)) : Q(x);
  }

  group() {
    const q = this.expr();
    if (!this.acc(')')) throw new CE('eParen');
    const next = this.pk();
    if (isEmptyU(q.u) && !q.pct && isU(next) && !next.isVar) return Q(q.x, this.uexpr(false));
    return q;
  }

  name(tk) {
    if (tk.func !== null && isOp(this.pk(), '(')) return this.call(tk.func);
    if (tk.isVar) return cloneQ(this.ctx.vars.get(tk.s));
    if (tk.cons !== undefined) return Q(tk.cons);
    if (tk.unit !== null) {
      this.i--;
      return Q(1, this.uexpr(true));
    }
    if (tk.func !== null) return FUNCS.get(tk.func)([this.unary()]);
    throw new CE('eUnexpected', tk.s);
  }

  keyword(tk) {
    if (tk.k === 'sum') return this.ctx.sum();
    if (tk.k === 'avg') return this.ctx.avg();
    if (tk.k === 'prev') {
      if (!this.ctx.prev) throw new CE('ePrev');
      return cloneQ(this.ctx.prev);
    }
    if (PCT_KW.has(tk.k)) return this.primary();
    throw new CE('eUnexpected', tk.s);
  }

  call(func) {
    this.i++;
    const args = [];
    if (!this.acc(')')) {
      do args.push(this.expr());
      while (this.acc(';'));
      if (!this.acc(')')) throw new CE('eParen');
    }
    return FUNCS.get(func)(args);
  }

  // A unit expression as a UnitMap, or null when none begins here.
  uexpr(free) {
    if (free && this.pk()?.t === 'num' && this.pk().v === 1 && isOp(this.pk(1), '/') && isU(this.pk(2))) {
      this.i++;
    } else if (!isU(this.pk())) return null;
    const u = new Map();
    if (isU(this.pk())) this.uterm(u, 1);
    for (;;) {
      const tk = this.pk();
      const next = this.pk(1);
      if (!isU(next) || (!free && next.isVar)) return u;
      if (isOp(tk, '/')) {
        this.i++;
        this.uterm(u, -1);
      } else if (isOp(tk, '*') && (free || tk.s === '·' || tk.s === '⋅')) {
        this.i++;
        this.uterm(u, 1);
      } else return u;
    }
  }

  uterm(u, sign) {
    const tk = this.toks[this.i++];
    let p = tk.upow;
    const next = this.pk();
    if (next?.t === 'pow') {
      p *= next.v;
      this.i++;
    } else if (isOp(next, '^')) {
      const a = this.pk(1);
      const b = this.pk(2);
      if (a?.t === 'num') {
        p *= a.v;
        this.i += 2;
      } else if (isOp(a, '-') && b?.t === 'num') {
        p *= -b.v;
        this.i += 3;
      }
    }
    addTerm(u, tk.unit, p, sign);
  }
}
