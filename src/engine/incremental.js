// Evaluating a note again after a change: from its first changed line on, until the state
// entering a line is the one the previous evaluation had there; the results after it are kept.
import { context } from '../context.js';
import { settings } from './options.js';
import { countAtMost, spliceIn } from './arrays.js';
import { commonHead, commonTail } from './textdiff.js';
import { UNITS, FX } from './units.js';
import {
  evaluateAll, evaluation, evalLine, hasResult, joins, nameOf, namesOf, EvalContext, Step, BLOCK_END,
} from './evaluate.js';

// What a result was computed with besides its text, so that a later evaluation can go on from it:
// the text, where each of its lines starts, each line's step and the names it reads, the page-wide
// settings read and the exchange-rate factors at the end. Only the last few results keep theirs:
// a note is evaluated again from its latest result, and weak references to every result would
// slow down each garbage collection of a page that evaluates on every key.
// A result evaluated on from gives its arrays to the new one, which changes them where the lines
// changed: only the newest result of a note can be evaluated on from, and an older one is
// evaluated afresh.
const RUNS_KEPT = 2;
const RUNS = [];
const runOf = (result) => RUNS.find((kept) => kept.result === result)?.run;
const forget = (result) => RUNS.splice(RUNS.findIndex((kept) => kept.result === result), 1);

// The page-wide settings an evaluation reads: language, decimals and the stored rates.
const inputsNow = () => ({
  lang: context.lang,
  dec: settings.dec,
  base: FX.map((sym) => UNITS[sym].base),
});

// A result also tells where each line of its text starts (and, last, the text's length + 1), and
// which lines changed since the text it was computed from: lines `from` to `was` of `since` are
// lines `from` to `now` of this text; null when it was computed afresh.
function resultOf(run, lines, names, count, change = null) {
  const result = { lines, names, count, starts: run.starts, change };
  RUNS.unshift({ result, run: { ...run, end: FX.map((sym) => UNITS[sym].f) } });
  RUNS.length = Math.min(RUNS.length, RUNS_KEPT);
  return result;
}

function evaluateWhole(text, inputs) {
  const { lines, steps, reads, starts, count } = evaluateAll(text);
  const uses = usesOf(steps, lines, reads);
  return resultOf({ text, starts, steps, reads, inputs, uses }, lines, namesOf(steps, lines), count);
}

// A whole evaluation of `text` in parts, for a long note that should show its top at once: `more(n)`
// evaluates n lines more and answers whether all are done. Until then `result` holds the lines done
// so far (the others are missing) and says it is partial; then it is the whole evaluation's.
export function evaluateInParts(text) {
  const inputs = inputsNow();
  const all = evaluation(text);
  const names = new Set();
  const job = {
    result: null,
    more(n) {
      const from = all.lines.length;
      const finished = all.run(from + n);
      namesOf(all.steps, all.lines, from, names);
      job.result = finished
        ? resultOf(
          { text, starts: all.starts, steps: all.steps, reads: all.reads, inputs, uses: usesOf(all.steps, all.lines, all.reads) },
          all.lines,
          names,
          all.count,
        )
        : { lines: all.lines.slice(), names: new Set(names), count: all.count, starts: all.starts, change: null, partial: true };
      return finished;
    },
  };
  return job;
}

function sameU(a, b) {
  if (a === b) return true;
  if (a.size !== b.size) return false;
  // Unit maps are written in their order, so the order counts too.
  const bs = b.keys();
  for (const sym of a.keys()) {
    const other = bs.next().value;
    if (sym !== other || !Object.is(a.get(sym), b.get(other))) return false;
  }
  return true;
}

const sameQ = (a, b) =>
  a === b ||
  (a != null && b != null && Object.is(a.x, b.x) && a.pct === b.pct && a.fam === b.fam && sameU(a.u, b.u));

function sameInputs(a, b) {
  if (a.lang !== b.lang || a.dec !== b.dec) return false;
  return a.base.every((f, i) => Object.is(f, b.base[i]));
}

// A line's step, with its result, applied to a state { vars, prev, block, fx }.
function apply(state, step, r) {
  if (step === null) return;
  if (step === BLOCK_END) state.block = [];
  else if (step instanceof Step) {
    if (step.name) state.vars.set(step.name, step.q);
    if (step.rate) state.fx.set(step.rate, step.f);
  } else {
    if (r.name) state.vars.set(r.name, step);
    state.prev = step;
    if (joins(step, r)) state.block.push(step);
  }
}

// The new run's factors live in the unit catalogue, where its evaluation reads them.
const CATALOGUE_FX = { set: (sym, f) => { UNITS[sym].f = f; } };

// A copy of a state, for the steps of a run to change.
const copyOf = (state) => ({ vars: new Map(state.vars), prev: state.prev, block: state.block.slice(), fx: new Map(state.fx) });

// The state entering line `to` of a run, from the steps of the lines before it: from the state
// the run keeps entering the line its last change began at, when that is not after `to`, so
// that typing on one line does not take every line above it again. Answers a state to change
// and the one to keep entering line `to`.
function replay(run, lines, to) {
  const known = run.entering?.at <= to ? run.entering : null;
  const state = known
    ? copyOf(known.state)
    : { vars: new Map(), prev: null, block: [], fx: new Map(FX.map((sym, i) => [sym, run.inputs.base[i]])) };
  for (let i = known ? known.at : 0; i < to; i++) apply(state, run.steps[i], lines[i]);
  return { state, entering: known?.at === to ? known : { at: to, state: copyOf(state) } };
}

// The new run (an evaluation context and the factors in UNITS) beside the previous run's state
// at the matching line, with what may differ between them, so that comparing costs little per line.
class Sides {
  constructor(start) {
    for (const [sym, f] of start.fx) UNITS[sym].f = f;
    this.old = { vars: new Map(start.vars), prev: start.prev, block: start.block, fx: start.fx };
    this.ctx = Object.assign(new EvalContext(start.vars, start.prev, start.block.slice()), { fx: CATALOGUE_FX });
    this.names = new Set();
    this.rates = new Set();
    // Places where both blocks hold a value and the values differ.
    this.mismatches = 0;
  }

  pushed(mine, other) {
    const i = mine.length - 1;
    if (i < other.length && !sameQ(mine[i], other[i])) this.mismatches++;
  }

  watch(step, r) {
    const name = nameOf(step, r);
    if (name) this.names.add(name);
    if (step instanceof Step && step.rate) this.rates.add(step.rate);
  }

  // The step and result of the line the new run has just evaluated.
  tookNew(step, r) {
    if (step === null) return;
    if (step === BLOCK_END) {
      this.mismatches = 0;
      return;
    }
    this.watch(step, r);
    if (joins(step, r)) this.pushed(this.ctx.block, this.old.block);
  }

  // The step and result of the previous run's matching line.
  tookOld(step, r) {
    const { old } = this;
    apply(old, step, r);
    if (step === null) return;
    if (step === BLOCK_END) {
      this.mismatches = 0;
      return;
    }
    this.watch(step, r);
    if (joins(step, r)) this.pushed(old.block, this.ctx.block);
  }

  // What differs between the states both runs enter their current lines with: nothing (null),
  // only the values of the variables named (a set), or more (true). Names and rates found alike
  // are dropped from the watch until a line sets them again.
  differs() {
    const { ctx, old } = this;
    if (ctx.block.length !== old.block.length || this.mismatches || !sameQ(ctx.prev, old.prev)) return true;
    for (const sym of this.rates) {
      if (!Object.is(UNITS[sym].f, old.fx.get(sym))) return true;
      this.rates.delete(sym);
    }
    for (const name of this.names) if (sameQ(ctx.vars.get(name), old.vars.get(name))) this.names.delete(name);
    return this.names.size ? this.names : null;
  }

  // The new run takes the previous run's line as it was: the states differ only in variables
  // the line does not read, so its result and step are the same.
  tookAsBefore(step, r) {
    apply(this.ctx, step, r);
    this.tookNew(step, r);
  }

  // A step both runs take while they differ only in variables it neither reads nor sets.
  tookBoth(step, r) {
    apply(this.ctx, step, r);
    apply(this.old, step, r);
  }
}

function readsAny(reads, names) {
  for (let i = 0; i < reads.length; i++) if (names.has(reads[i])) return true;
  return false;
}

const countIn = (lines) => lines.reduce((n, r) => (hasResult(r) ? n + 1 : n), 0);

// How many characters the new text begins and ends with as the previous one: from the span an
// edit reached (the characters `from` to `to` of the previous text are `length` of the new one)
// when it fits the texts, else by comparing them.
function commonEnds(text, was, span) {
  if (span && span.to <= was.length && was.length - (span.to - span.from) + span.length === text.length) {
    return { d: span.from, e: was.length - span.to };
  }
  const d = commonHead(text, was);
  return { d, e: commonTail(text, was, Math.min(text.length, was.length) - d) };
}

// The lines the new text has in place of the previous text's: those from line p up to the
// previous text's last s lines, which it ends with too. Answers p, s and the new line starts.
function changedLines(text, run, span) {
  const was = run.text;
  const starts = run.starts;
  const m = starts.length - 1;
  const { d, e } = commonEnds(text, was, span);
  const p = Math.min(countAtMost(starts, d), m) - 1;
  // A line is kept when the line break before it lies in the common end as well.
  const s = m - countAtMost(starts, was.length - e);
  const shift = text.length - was.length;
  const until = s ? starts[m - s] + shift : text.length + 1;
  const made = [starts[p]];
  for (let at = text.indexOf('\n', starts[p]); at !== -1 && at + 1 < until; at = text.indexOf('\n', at + 1)) {
    made.push(at + 1);
  }
  const n = p + made.length + s;
  const next = new Int32Array(n + 1);
  next.set(starts.subarray(0, p));
  next.set(made, p);
  for (let i = 0; i <= s; i++) next[n - s + i] = starts[m - s + i] + shift;
  if (!s) next[n] = text.length + 1;
  return { p, s, starts: next };
}

const lineOf = (text, starts, i) => text.slice(starts[i], starts[i + 1] - 1);

// The variables the lines from `from` to `to` set, in order.
function namedIn(steps, lines, from, to) {
  const out = [];
  for (let i = from; i < to; i++) {
    const name = nameOf(steps[i], lines[i]);
    if (name) out.push(name);
  }
  return out.join('\n');
}

// The variables line i reads or sets.
function usedAt(steps, lines, reads, i, each) {
  const r = reads[i];
  for (let k = 0; k < r.length; k++) each(r[k]);
  const name = nameOf(steps[i], lines[i]);
  if (name) each(name);
}

// Which line last reads or sets each variable of a run: an edit that changes only variables no
// later line uses changes no later result.
function usesOf(steps, lines, reads) {
  const uses = new Map();
  for (let i = 0; i < steps.length; i++) usedAt(steps, lines, reads, i, (name) => uses.set(name, i));
  return uses;
}

// The uses of the new run, from those of the previous one: lines before p keep their places,
// those after the previous run's line `end` move by `shift`, and the `made` lines of `part` stand
// from p on. A variable last used among the lines replaced is looked for before them.
function carriedUses(run, kept, p, end, shift, part) {
  const uses = new Map();
  const lost = [];
  for (const [name, at] of run.uses) {
    if (at < p) uses.set(name, at);
    else if (at >= end) uses.set(name, at + shift);
    else lost.push(name);
  }
  for (let i = 0; i < part.made; i++) {
    usedAt(part.steps, part.lines, part.reads, i, (name) => uses.set(name, Math.max(uses.get(name) ?? -1, p + i)));
  }
  for (const name of lost) {
    if (uses.has(name)) continue;
    for (let i = p - 1; i >= 0 && !uses.has(name); i--) {
      usedAt(run.steps, kept, run.reads, i, (used) => used === name && uses.set(name, i));
    }
  }
  return uses;
}

// The result of `evaluate(text)`, computed from `previous`, what this function answered for the
// note before (null for a note not evaluated yet), while the language, the decimals and the
// stored rates are those it was computed with; otherwise, or when `previous` is older than the
// last two answers, by a whole evaluation. `span`, when given, is what changed since `previous`:
// its characters `from` to `to` are `length` characters of `text`.
export function evaluateIncremental(previous, text, span = null) {
  const run = previous ? runOf(previous) : undefined;
  const inputs = inputsNow();
  if (!run || !sameInputs(run.inputs, inputs)) return evaluateWhole(text, inputs);
  const { p, s, starts } = changedLines(text, run, span);
  // Nothing in common at either end, as when another note opens: the previous run has nothing to give.
  if (p === 0 && s === 0) return evaluateWhole(text, inputs);
  const n = starts.length - 1;
  const m = run.starts.length - 1;

  const kept = previous.lines;
  const { state: start, entering } = replay(run, kept, p);
  const sides = new Sides(start);
  const { ctx } = sides;
  // The new lines in place of the previous run's p to m - s, and after them the lines of the
  // previous run evaluated again: `again` holds their indices there.
  const lines = [];
  const steps = [];
  const reads = [];
  const again = [];
  const evalNext = (line) => {
    const r = evalLine(line, ctx);
    lines.push(r);
    steps.push(ctx.step);
    reads.push(ctx.reads);
    sides.tookNew(ctx.step, r);
  };
  const tookOld = (k) => sides.tookOld(run.steps[k], kept[k]);
  const passes = (k, names) => !readsAny(run.reads[k], names) && !names.has(nameOf(run.steps[k], kept[k]));
  // Without lines in common at the end there is nothing to compare the previous run's state with.
  if (s > 0) for (let k = p; k < m - s; k++) tookOld(k);
  let j = p;
  while (j < n - s) evalNext(lineOf(text, starts, j++));
  const made = lines.length;
  // From here on the lines match those of the previous run, `k` the one matching `j`.
  let k = m - s;
  // The previous run's last line that reads or sets any of `names`: after it, no result differs.
  const lastUse = (names) => {
    let last = -1;
    for (const name of names) last = Math.max(last, run.uses.get(name) ?? -1);
    return last;
  };
  for (let differs = sides.differs(); j < n && differs !== null; differs = sides.differs()) {
    const last = differs === true ? m : lastUse(differs);
    if (last < k) break;
    if (differs === true || readsAny(run.reads[k], differs)) {
      again.push(k);
      evalNext(lineOf(text, starts, j));
      tookOld(k);
    } else {
      sides.tookAsBefore(run.steps[k], kept[k]);
      tookOld(k);
      // The lines after it that neither read nor set a variable that differs leave both states
      // differing in just that way: both runs take their steps, with nothing to compare.
      while (k + 1 <= last && k + 1 < m && passes(k + 1, differs)) {
        j++;
        k++;
        sides.tookBoth(run.steps[k], kept[k]);
      }
    }
    j++;
    k++;
  }
  if (j < n) FX.forEach((sym, i) => { UNITS[sym].f = run.end[i]; });
  // What the lines replaced counted and named, read before their places are taken.
  const was = again.map((at) => kept[at]);
  const counted = countIn(kept.slice(p, m - s)) + countIn(was);
  // The lines kept set the same variables in the same order as before, so the names change only
  // when the lines evaluated set others.
  const renamed =
    namedIn(run.steps, kept, p, m - s) !== namedIn(steps, lines, 0, made) ||
    again.some((at, i) => nameOf(run.steps[at], kept[at]) !== nameOf(steps[made + i], lines[made + i]));
  const shift = n - m;
  const uses = carriedUses(run, kept, p, m - s, shift, { made, steps, lines, reads });
  forget(previous);
  const rewrite = (all, part) => {
    spliceIn(all, p, m - s, part.slice(0, made));
    again.forEach((at, i) => { all[at + shift] = part[made + i]; });
    return all;
  };
  const allSteps = rewrite(run.steps, steps);
  const allReads = rewrite(run.reads, reads);
  const allLines = rewrite(kept, lines);
  return resultOf(
    { text, starts, steps: allSteps, reads: allReads, inputs, uses, entering },
    allLines,
    renamed ? namesOf(allSteps, allLines) : previous.names,
    previous.count - counted + countIn(lines),
    { since: run.text, from: p, was: m - s, now: n - s },
  );
}
