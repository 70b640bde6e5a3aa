// The sheet: the note's highlighted lines, each line's result beside it, the A4 page breaks, the
// zoom to the desk and the current line, drawn from `context.text` and its results `context.last`.
//
// Only the lines in sight, a margin of screens above and below them, and the lines the selection
// ends on are in the document; each stretch of lines between them is one gap element of the
// height those lines would take, from the height map. A render must leave exactly what a rebuild
// of those lines from the state would, but a keystroke changes one line of thousands: so the
// view remembers what each line element and result cell was drawn from, redraws only those whose
// markup or result changed, and measures only what it redrew. Whatever the platform changed in
// the elements is noted by the view's observer (watch.js), and those elements are drawn anew.
import { context } from '../../context.js';
import { HEAD_RE, countAtMost } from '../../engine/index.js';
import { t } from '../../texts/texts.js';
import { lineStarts } from '../../edit/lines.js';
import { termsOf } from '../../store/search.js';
import { HeightMap, rowsOf } from '../heights.js';
import { hang, hangWidth, hitRe, hlLine } from '../highlight.js';
import { PAGE_H, breaksIn, marginOf, pagesFor, statText, zoomText } from '../pages.js';
import { covers, rangesOf, windowOf } from '../viewport.js';
import { els } from './elements.js';
import { zoomOf } from './geometry.js';
import { markTerms } from './marks.js';
import { topChild } from './nodes.js';
import { drewText, own, shaken, touched } from './watch.js';

// The widest window that takes the narrow layout.
const NARROW = 760;
const LINE_H = 22;
// A heading's font against the text's.
const HEAD_SCALE = 15 / 14;
// Screens drawn above and below the lines in sight, and how much of that may scroll into sight
// before the window moves: more than a page key's jump, so the platform always lands on a line.
const MARGIN = 1.5;
const KEEP = 1;
const PROBE = '0'.repeat(200);

let ed = null;
let page = null;
let res = null;
let probe = null;
// The note's text as last drawn, where each of its lines starts (and, last, the text's length + 1),
// and their heights.
let shownText = null;
let starts = Int32Array.of(0, 1);
let count = 0;
const heights = new HeightMap();
// The drawn lines: a row per line element with its result cell, by line.
let rows = new Map();
const rowOf = new WeakMap();
// The gap elements in both columns, in order, and the lines each stands for.
const gaps = { ed: [], res: [] };
const gapOf = new WeakMap();
// The drawn stretches of lines, the window in sight among them, and whether all lines are drawn.
let ranges = [];
let inSight = [0, 0];
let everything = false;
// What every row was drawn with besides its own line.
const drawn = { names: new Set(), lang: null, terms: '' };
// The column in characters, and where the editor stands in the desk's scrolled content.
const font = { cols: 0, headCols: 0, width: -1 };
const desk = { height: 0, offset: 0 };
let pages = 1;
let minH = '';
let breaks = [];
let curLine = null;
let curCell = null;
// Drawn rows not measured yet, the first line in sight as it stood before they were drawn and the
// first changed line, until the next frame measures them.
const unmeasured = new Set();
let held = null;
let frame = 0;

// The window's width, not a media query list: a resize handler runs before those are updated.
const isMobile = () => innerWidth <= NARROW;

// The parser reads a carriage return as a line break; a reference keeps it the character it is.
const markup = (html) => (html ? html.replaceAll('\r', '&#13;') : '<br>');

// The height a line takes by its length, until it is drawn and measured.
function estimate(raw) {
  if (raw.length <= font.headCols || font.cols < 1) return LINE_H;
  const head = HEAD_RE.test(raw);
  return LINE_H * rowsOf(raw, head ? font.headCols : font.cols, head ? 0 : hangWidth(raw));
}

// The class of a line or cell, keeping the current line's mark where it stands: moving it
// would cost a layout of the whole column.
function setClass(el, cls) {
  const want = el === curLine || el === curCell ? `${cls} cur`.trim() : cls;
  if ((el.getAttribute('class') ?? '') === want) return;
  if (want) el.className = want;
  else el.removeAttribute('class');
}

// Draws a row's line; `look` is what every line is drawn with besides its own text.
function drawRow(row, raw, calc, look) {
  const { el } = row;
  touched.delete(el);
  setClass(el, HEAD_RE.test(raw) ? 'ln hd' : 'ln');
  const style = hang(raw);
  if ((el.getAttribute('style') ?? '') !== style) {
    if (style) el.setAttribute('style', style);
    else el.removeAttribute('style');
  }
  const html = hlLine(raw, look.names, calc);
  el.innerHTML = markup(html);
  row.html = html;
  row.raw = raw;
  row.calc = calc;
  row.marked = look.find !== null && look.find.test(raw);
  if (row.marked) markTerms(el, look.terms);
}

function newRow(i) {
  const el = document.createElement('div');
  const cell = document.createElement('div');
  cell.style.height = `${LINE_H}px`;
  const row = { el, i, raw: null, calc: false, html: '', marked: false, cell: { el: cell, res: undefined, tip: '', i: -1, h: LINE_H } };
  rowOf.set(el, row);
  return row;
}

function sameResult(cell, r, tip) {
  const a = cell.res;
  if (a === undefined) return false;
  if (a === null || r === null) return a === r;
  if (a.err !== undefined || r.err !== undefined) return a.err === r.err;
  return a.text === r.text && a.name === r.name && a.agg === r.agg && a.rate === r.rate && cell.tip === tip;
}

function fillCell(cell, r, tip) {
  const { el } = cell;
  touched.delete(el);
  let cls = '';
  let text = '';
  if (r?.err !== undefined) {
    cls = 'err';
    text = `⚠ ${r.err}`;
    el.title = r.err;
  } else if (r) {
    cls = `v${r.agg ? ' tot' : ''}${r.rate ? ' rate' : ''}`;
    text = r.text;
    el.title = `${r.name ? `${r.name} = ` : ''}${r.text}\n${tip}`;
  } else el.removeAttribute('title');
  // A value is a button of the keyboard's too: Enter copies it.
  if (cls.startsWith('v')) {
    el.tabIndex = 0;
    el.setAttribute('role', 'button');
  } else {
    el.removeAttribute('tabindex');
    el.removeAttribute('role');
  }
  setClass(el, cls);
  if (el.textContent !== text) el.textContent = text;
  cell.res = r;
  cell.tip = tip;
}

// After the platform changed the columns' own children, nothing there is trusted: both are
// drawn anew.
function adopt() {
  for (const row of rows.values()) row.el.remove();
  rows = new Map();
  ed.replaceChildren();
  res.replaceChildren();
  gaps.ed.length = 0;
  gaps.res.length = 0;
  shaken.ed = false;
  shaken.res = false;
}

function changedNames(names) {
  const out = [...names].filter((n) => !drawn.names.has(n));
  for (const n of drawn.names) if (!names.has(n)) out.push(n);
  return out;
}

const lineText = (i) => shownText.slice(starts[i], starts[i + 1] - 1);

// Where each line of `text` starts, and the text's length + 1 at the end.
const startsOf = (text) => Int32Array.from([...lineStarts(text), text.length + 1]);

// Takes a new text: the lines from the first changed one to the last get estimated heights, the
// drawn rows after them move to their new lines, and rows among the changed lines keep their
// elements for the lines now in their place. The results say which lines changed since the text
// they were computed from; without that, every line may have. Answers the first changed line.
function takeText(text) {
  const { last } = context;
  const ch = last.change;
  const fits = last.starts?.[last.starts.length - 1] === text.length + 1;
  const known = fits && ch !== null && ch !== undefined && ch.since === shownText;
  const m = count;
  starts = fits ? last.starts : startsOf(text);
  shownText = text;
  count = starts.length - 1;
  const n = count;
  const [p, was, now] = known ? [ch.from, ch.was, ch.now] : [0, m, n];
  const made = [];
  for (let i = p; i < now; i++) made.push(estimate(lineText(i)));
  heights.splice(p, was - p, made);
  const moved = new Map();
  for (const [i, row] of rows) {
    const to = i < p ? i : i >= was ? i + n - m : i < now ? i : -1;
    if (to === -1) row.el.remove();
    else {
      row.i = to;
      moved.set(to, row);
    }
  }
  rows = moved;
  return p;
}

// The line that holds offset `pos` of the shown text.
export const lineOfOffset = (pos) => Math.max(0, countAtMost(starts, pos, count) - 1);

// The line element that shows line `i`, when it is drawn, and the offset the line starts at.
export function lineElement(i) {
  return { el: rows.get(i)?.el ?? null, start: starts[i] ?? 0 };
}

// Where each line of `text` starts, one entry a line, when it is the text last drawn; else null.
export const drawnStarts = (text) => (text === shownText ? starts.subarray(0, count) : null);

// The lines a gap element stands for, [from, to) of the text last drawn; null for anything else.
export const gapLines = (node) => gapOf.get(node) ?? null;

// What is in sight of the editor, in its own pixels, and the margin drawn around it.
function sight() {
  const z = zoomOf();
  const screen = (desk.height || innerHeight) / z;
  const top = (els.doc.scrollTop - desk.offset) / z;
  return { top, bottom: top + screen, screen };
}

// The lines kept drawn whatever is in sight: where the state's selection ends, and while only the
// window moves, where the element's does (the user may be making it, ahead of the state). A render
// of the state leaves the element's old selection to the selection step, which places the state's.
function selectionLines(moving) {
  const out = [lineOfOffset(context.sel.s), lineOfOffset(context.sel.e)];
  const ds = document.getSelection();
  for (const node of moving && ds?.rangeCount ? [ds.anchorNode, ds.focusNode] : []) {
    const row = rowOf.get(topChild(ed, node));
    if (row) out.push(row.i);
  }
  return out;
}

function wanted(moving) {
  const n = count;
  if (everything) return [[0, n]];
  const { top, bottom, screen } = sight();
  inSight = windowOf(heights, top, bottom, MARGIN * screen);
  return rangesOf(inSight, selectionLines(moving), n);
}

function gapFor(k, from, to) {
  for (const side of ['ed', 'res']) {
    let el = gaps[side][k];
    if (!el) {
      el = document.createElement('div');
      el.className = 'gap';
      if (side === 'ed') el.contentEditable = 'false';
      gaps[side][k] = el;
    }
    const g = gapOf.get(el);
    if (!g || g[0] !== from || g[1] !== to) gapOf.set(el, [from, to]);
  }
  return [gaps.ed[k], gaps.res[k]];
}

// `parent`'s children made `want`, in order. The lines and cells kept are in line order already
// and are never moved, which would lose a selection in them; gaps go and come back where wanted.
function placeChildren(parent, want) {
  const kids = parent.childNodes;
  if (kids.length === want.length && want.every((el, k) => kids[k] === el)) return;
  const keep = new Set(want.filter((el) => !gapOf.has(el)));
  for (const node of [...kids]) if (!keep.has(node)) node.remove();
  let at = parent.firstChild;
  for (const el of want) {
    if (el === at) at = at.nextSibling;
    else parent.insertBefore(el, at);
  }
}

// Draws the lines that are to be drawn, drawing anew those whose text or look changed unless
// only the window moved; answers the rows that were drawn, whose heights may have changed.
function draw(moving = false) {
  if (shaken.ed || shaken.res) adopt();
  const { last } = context;
  const terms = termsOf(context.query ?? '');
  const key = terms.join('\n');
  const look = {
    names: last.names,
    terms,
    find: terms.length ? hitRe(terms, 'i') : null,
    tip: t('resTip'),
  };
  const renamed = changedNames(last.names);
  const relang = context.lang !== drawn.lang;
  const reterm = key !== drawn.terms;
  // A kept row needs drawing again when what its markup depends on changed.
  const stale = (row, raw, calc) => row.raw !== raw || touched.has(row.el) || calc !== row.calc
    || (calc && (relang || (renamed.some((name) => raw.includes(name)) && hlLine(raw, last.names, true) !== row.html)))
    || (reterm && (row.marked || (look.find !== null && look.find.test(raw))));

  ranges = wanted(moving);
  const fresh = [];
  const kept = new Map();
  const edKids = [];
  const resKids = [];
  let k = 0;
  let at = 0;
  const gap = (from, to) => {
    const [a, b] = gapFor(k++, from, to);
    edKids.push(a);
    resKids.push(b);
  };
  for (const [from, to] of ranges) {
    if (from > at) gap(at, from);
    for (let i = from; i < to; i++) {
      const raw = lineText(i);
      // A line whose result is still to come is drawn as text, with an empty cell, until it comes.
      const r = last.lines[i] ?? null;
      const calc = r !== null;
      let row = rows.get(i);
      if (!row) {
        row = newRow(i);
        drawRow(row, raw, calc, look);
        fresh.push(row);
      } else if (stale(row, raw, calc) && !(moving && row.raw === raw)) {
        drawRow(row, raw, calc, look);
        fresh.push(row);
      } else row.raw = raw;
      const { cell } = row;
      if (touched.has(cell.el) || !sameResult(cell, r, look.tip)) fillCell(cell, r, look.tip);
      if (cell.i !== i) {
        cell.el.dataset.i = String(i);
        cell.i = i;
      }
      kept.set(i, row);
      edKids.push(row.el);
      resKids.push(cell.el);
    }
    at = to;
  }
  if (at < count) gap(at, count);
  for (const side of ['ed', 'res']) gaps[side].length = k;
  rows = kept;
  placeChildren(ed, edKids);
  placeChildren(res, resKids);
  if (!moving) Object.assign(drawn, { names: last.names, lang: context.lang, terms: key });
  return fresh;
}

// Gives the cells their lines' heights and the gaps theirs, counts the pages and places their
// breaks, fits the sheet and marks the current line. Only the rows drawn since the last time are
// measured anew; everything is read before anything is written, so this costs one layout.
function arrange() {
  const measure = [...unmeasured].filter((row) => rows.get(row.i) === row);
  unmeasured.clear();
  const measured = measure.map((row) => row.el.offsetHeight);
  const z = isMobile() ? null : zoomText(els.doc.clientWidth);
  measure.forEach((row, k) => heights.set(row.i, measured[k]));
  placeHeights();
  fitPage(z);
}

// Gives the cells and the gaps the heights of the height map, which holds an estimate for each
// line not measured yet, counts the pages and places their breaks; reads no layout.
function placeHeights() {
  for (const row of rows.values()) {
    const { cell } = row;
    const h = heights.get(row.i);
    if (cell.h !== h) {
      cell.el.style.height = `${h}px`;
      cell.h = h;
    }
  }
  gaps.ed.forEach((el, k) => {
    const [from, to] = gapOf.get(el);
    const height = `${heights.top(to) - heights.top(from)}px`;
    for (const g of [el, gaps.res[k]]) if (g.style.height !== height) g.style.height = height;
  });
  const wide = !isMobile();
  pages = wide ? pagesFor(heights.total()) : 1;
  const height = wide ? `${pages * PAGE_H}px` : '';
  if (height !== minH) {
    ed.style.minHeight = height;
    minH = height;
  }
  // The marks of the page breaks beside the lines drawn.
  const top = marginOf(getComputedStyle(page).paddingTop);
  const [a, b] = everything ? [0, count] : inSight;
  placeBreaks(pages > 1 ? breaksIn(pages, top, top + heights.top(a), top + heights.top(b)) : []);
  markActive();
  // Before the first render there is no note to count, and a long note's results are counted
  // once all have come.
  if (!context.last || context.last.partial) return;
  const stat = statText(count, context.last.count, pages, context.state.rates);
  if (els.stat.textContent !== stat) els.stat.textContent = stat;
}

function placeBreaks(list) {
  list.forEach(({ page: number, top }, k) => {
    const label = t('pageLabel', String(number));
    let mark = breaks[k];
    if (!mark) {
      const el = document.createElement('div');
      el.className = 'pbreak';
      el.append(document.createElement('span'));
      mark = { el, top: null, label: null };
      breaks.push(mark);
      page.append(el);
    }
    if (mark.top !== top) {
      mark.el.style.top = `${top}px`;
      mark.top = top;
    }
    if (mark.label !== label) {
      mark.el.firstChild.textContent = label;
      mark.label = label;
    }
  });
  for (const mark of breaks.splice(list.length)) mark.el.remove();
}

// The row of the selection's moving end, while the editor has the focus.
function activeRow() {
  if (document.activeElement !== ed) return null;
  const ds = document.getSelection();
  if (!ds || !ds.rangeCount || !ed.contains(ds.focusNode)) return null;
  const top = ds.focusNode === ed ? ed.childNodes[Math.min(ds.focusOffset, ed.childNodes.length - 1)] : topChild(ed, ds.focusNode);
  return rowOf.get(top) ?? null;
}

function markActive() {
  const row = activeRow();
  const line = row?.el ?? null;
  const cell = row?.cell.el ?? null;
  if (curLine !== line) curLine?.classList.remove('cur');
  if (curCell !== cell) curCell?.classList.remove('cur');
  curLine = line;
  curCell = cell;
  for (const el of [line, cell]) if (el && !el.classList.contains('cur')) el.classList.add('cur');
}

// The first line in sight and its top, to keep it where it stands when lines above it that did
// not change turn out higher or lower than their estimate.
function anchor() {
  if (!count) return null;
  const i = heights.lineAt(sight().top);
  return { i, top: heights.top(i) };
}

function holdAnchor(at, changedFrom) {
  if (!at || at.i >= changedFrom || at.i >= count) return;
  const delta = heights.top(at.i) - at.top;
  if (Math.abs(delta) < 0.5) return;
  els.doc.scrollTop += delta * zoomOf();
}

// Draws what changed at once, and measures it in the next frame, where the platform lays the
// page out anyway; `at` is the first line in sight before the drawing, held where it stood.
function drawThen(drawn, at, changedFrom) {
  for (const row of drawn) unmeasured.add(row);
  if (held) held.from = Math.min(held.from, changedFrom);
  else held = { at, from: changedFrom };
  frame ||= requestAnimationFrame(measureNow);
}

// The rows drawn since the last measuring measured, now.
function measureNow() {
  if (frame) cancelAnimationFrame(frame);
  frame = 0;
  const hold = held;
  held = null;
  own(arrange);
  if (hold) holdAnchor(hold.at, hold.from);
}

// What waits for the next frame measured now, for whatever reads the layout before it.
export function measured() {
  if (frame) measureNow();
}

export function render() {
  const at = anchor();
  let from = Infinity;
  let fresh = [];
  own(() => {
    if (context.text !== shownText) from = takeText(context.text);
    fresh = draw();
    placeHeights();
  });
  drewText(context.text);
  drawThen(fresh, at, from);
}

// The window follows what is in sight; the text stays as it was drawn.
function follow() {
  const at = anchor();
  let fresh = [];
  own(() => {
    fresh = draw(true);
    placeHeights();
  });
  drawThen(fresh, at, Infinity);
}

// Draws the lines the selection ends on when they are not drawn yet.
export function drawSelection() {
  if (selectionLines(false).every((i) => rows.has(i))) return;
  follow();
}

function onScroll() {
  if (everything || shownText === null) return;
  const { top, bottom, screen } = sight();
  if (covers(heights, inSight, top, bottom, KEEP * screen)) return;
  follow();
}

export function updateActive() {
  own(markActive);
}

// `z`: the zoom for the desk's width, read before anything was written (null when narrow).
function fitPage(z = isMobile() ? null : zoomText(els.doc.clientWidth)) {
  if (z === null) {
    page.style.removeProperty('--z');
    return;
  }
  if (page.style.getPropertyValue('--z') !== z) page.style.setProperty('--z', z);
}

// Print shows every line; blank lines at the note's end would print a page that shows nothing
// but the results column's rule, so print leaves them out, with their cells.
function beforePrint() {
  everything = true;
  own(() => {
    for (const row of draw(true)) unmeasured.add(row);
    arrange();
    for (let i = count - 1; i >= 0 && lineText(i).trim() === ''; i--) {
      const row = rows.get(i);
      row.el.classList.add('tail');
      row.cell.el.classList.add('tail');
    }
  });
}

function afterPrint() {
  everything = false;
  own(() => {
    for (const el of page.querySelectorAll('.tail')) el.classList.remove('tail');
  });
  follow();
}

// Where the editor's top stands in the desk's scrolled content, in the desk's pixels.
function measureDesk() {
  const { doc } = els;
  desk.height = doc.clientHeight;
  const z = zoomOf();
  const scale = Math.abs(page.getBoundingClientRect().height - page.offsetHeight) < 1 ? z : 1;
  desk.offset = ed.getBoundingClientRect().top * scale - (doc.getBoundingClientRect().top + doc.clientTop) + doc.scrollTop;
}

// A new width wraps lines differently: every height is estimated again and the drawn lines are
// measured; else only the zoom and what is in sight can change.
function resized() {
  const w = ed.clientWidth;
  fitPage();
  if (w !== font.width) {
    font.width = w;
    const ch = probe.offsetWidth / PROBE.length;
    font.cols = ch > 0 ? Math.floor(w / ch) : 0;
    font.headCols = ch > 0 ? Math.floor(w / (ch * HEAD_SCALE)) : 0;
    heights.splice(0, heights.length, Array.from({ length: count }, (_, i) => estimate(lineText(i))));
    for (const row of rows.values()) unmeasured.add(row);
    measureNow();
  }
  measureDesk();
  if (shownText !== null && !everything) follow();
}

export function init() {
  ({ ed, page, res } = els);
  probe = document.createElement('span');
  probe.className = 'probe';
  probe.setAttribute('aria-hidden', 'true');
  probe.textContent = PROBE;
  ed.parentNode.append(probe);
  const sizes = new ResizeObserver(resized);
  sizes.observe(els.doc);
  sizes.observe(ed);
  addEventListener('resize', resized);
  els.doc.addEventListener('scroll', onScroll, { passive: true });
  addEventListener('beforeprint', beforePrint);
  addEventListener('afterprint', afterPrint);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) return;
    font.width = -1;
    resized();
  });
}
