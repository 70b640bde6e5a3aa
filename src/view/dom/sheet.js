// The sheet: the note's highlighted lines, each line's result beside it, the A4 page breaks, the
// zoom to the desk and the current line, drawn from `context.text` and its results `context.last`.
//
// A render must leave exactly what a rebuild from the state would, but a keystroke changes one
// line of thousands: so the view remembers what each line element and result cell was drawn
// from, redraws only those whose markup or result changed, and measures only what it redrew.
// Whatever the platform changed in the elements is noted by the view's observer (watch.js), and
// those elements are drawn anew.
import { context } from '../../context.js';
import { HEAD_RE } from '../../engine/index.js';
import { t } from '../../texts/texts.js';
import { termsOf } from '../../store/search.js';
import { hang, hitRe, hlLine } from '../highlight.js';
import { PAGE_H, breakTops, marginOf, pagesFor, statText, zoomText } from '../pages.js';
import { els } from './elements.js';
import { groupedColumn } from './groups.js';
import { markTerms } from './marks.js';
import { topChild } from './nodes.js';
import { drewText, own, shaken, touched } from './watch.js';

// The widest window that takes the narrow layout.
const NARROW = 760;
const CELL_H = 22;

let ed = null;
let page = null;
// One row per line element and one cell per result cell, in order, with what they show.
let rows = [];
let cells = [];
// The cells live in groups inside the results column, for the speed of its layout.
let column = null;
// What every row was drawn with besides its own line.
const drawn = { names: new Set(), lang: null, terms: '' };
let pages = 1;
let minH = '';
let breaks = [];
let lastW = -1;
let curLine = null;
let curCell = null;

// The window's width, not a media query list: a resize handler runs before those are updated.
const isMobile = () => innerWidth <= NARROW;

// The parser reads a carriage return as a line break; a reference keeps it the character it is.
const markup = (html) => (html ? html.replaceAll('\r', '&#13;') : '<br>');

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

function newRow(raw, calc, look) {
  const row = { el: document.createElement('div'), raw, calc, html: '', marked: false, h: 0 };
  drawRow(row, raw, calc, look);
  return row;
}

function newCell() {
  const el = document.createElement('div');
  el.style.height = `${CELL_H}px`;
  return { el, res: undefined, tip: '', i: -1, h: CELL_H };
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
  setClass(el, cls);
  if (el.textContent !== text) el.textContent = text;
  cell.res = r;
  cell.tip = tip;
}

// After the platform changed the editor's children: the rows still there stay, with their cells;
// anything else in the columns goes. Cells that someone rearranged are all made anew.
function adopt() {
  if (shaken.ed) {
    const index = new Map(rows.map((row, i) => [row.el, i]));
    const kept = [];
    for (const node of [...ed.childNodes]) {
      const i = index.get(node);
      if (i === undefined || i < kept[kept.length - 1]) node.remove();
      else kept.push(i);
    }
    const keep = new Set(kept);
    cells.forEach((cell, i) => keep.has(i) || column.remove(cell.el));
    rows = kept.map((i) => rows[i]);
    cells = kept.map((i) => cells[i]);
  }
  if (shaken.res) {
    cells = rows.map(newCell);
    column.replaceAll(cells.map((cell) => cell.el));
  }
  shaken.ed = false;
  shaken.res = false;
}

function changedNames(names) {
  const out = [...names].filter((n) => !drawn.names.has(n));
  for (const n of drawn.names) if (!names.has(n)) out.push(n);
  return out;
}

// The lines from `p` up to the last `s` are drawn into the rows in their place, in the same
// elements as far as they go; lines added get new rows and cells, rows left over go.
function replaceMiddle(p, s, lines, last, look) {
  const n = lines.length;
  if (p === 0 && s === 0) {
    rows = [];
    cells = [];
    ed.replaceChildren();
    column.replaceAll([]);
  }
  const reused = Math.min(rows.length - s, n - s) - p;
  const redrawn = rows.slice(p, p + reused);
  redrawn.forEach((row, k) => drawRow(row, lines[p + k], last.lines[p + k] !== null, look));
  const made = [];
  const madeCells = [];
  for (let i = p + reused; i < n - s; i++) {
    made.push(newRow(lines[i], last.lines[i] !== null, look));
    const cell = newCell();
    fillCell(cell, last.lines[i], look.tip);
    cell.el.dataset.i = String(i);
    cell.i = i;
    madeCells.push(cell);
  }
  const from = p + reused;
  const gone = rows.length - s - from;
  if (made.length) {
    ed.insertBefore(fragmentOf(made), rows[from]?.el ?? null);
    column.insert(madeCells.map((cell) => cell.el), cells[from]?.el ?? null);
  }
  for (let i = from; i < from + gone; i++) {
    rows[i].el.remove();
    column.remove(cells[i].el);
  }
  rows.splice(from, gone, ...made);
  cells.splice(from, gone, ...madeCells);
  return redrawn.concat(made);
}

function fragmentOf(items) {
  const frag = document.createDocumentFragment();
  for (const { el } of items) frag.append(el);
  return frag;
}

// Draws what changed and answers the rows that were drawn, whose heights may have changed.
function draw() {
  if (shaken.ed || shaken.res) adopt();
  const { last } = context;
  const lines = context.text.split('\n');
  const n = lines.length;
  const m = rows.length;
  const fits = (row, raw) => row.raw === raw && !touched.has(row.el);
  let p = 0;
  while (p < n && p < m && fits(rows[p], lines[p])) p++;
  let s = 0;
  while (s < n - p && s < m - p && fits(rows[m - 1 - s], lines[n - 1 - s])) s++;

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
  const stale = (row, raw, calc) => calc !== row.calc
    || (calc && (relang || (renamed.some((name) => raw.includes(name)) && hlLine(raw, last.names, true) !== row.html)))
    || (reterm && (row.marked || (look.find !== null && look.find.test(raw))));

  const fresh = replaceMiddle(p, s, lines, last, look);
  for (const [from, to] of [[0, p], [n - s, n]]) {
    for (let i = from; i < to; i++) {
      const row = rows[i];
      const raw = lines[i];
      // The row holds the current note's line, so no older version of the note stays reachable.
      row.raw = raw;
      const calc = last.lines[i] !== null;
      if (stale(row, raw, calc)) {
        drawRow(row, raw, calc, look);
        fresh.push(row);
      }
    }
  }
  Object.assign(drawn, { names: last.names, lang: context.lang, terms: key });

  cells.forEach((cell, i) => {
    const r = last.lines[i];
    if (touched.has(cell.el) || !sameResult(cell, r, look.tip)) fillCell(cell, r, look.tip);
    if (cell.i !== i) {
      cell.el.dataset.i = String(i);
      cell.i = i;
    }
  });
  return fresh;
}

// Gives the cells their lines' heights, counts the pages and places their breaks, fits the
// sheet and marks the current line. Only the rows in `measure` are measured anew.
function arrange(measure) {
  for (const row of measure) row.h = row.el.offsetHeight;
  let h = 0;
  rows.forEach((row, i) => {
    h += row.h;
    const cell = cells[i];
    if (cell.h !== row.h) {
      cell.el.style.height = `${row.h}px`;
      cell.h = row.h;
    }
  });
  const wide = !isMobile();
  pages = wide ? pagesFor(h) : 1;
  const height = wide ? `${pages * PAGE_H}px` : '';
  if (height !== minH) {
    ed.style.minHeight = height;
    minH = height;
  }
  placeBreaks(pages > 1 ? breakTops(pages, marginOf(getComputedStyle(page).paddingTop)) : []);
  fitPage();
  markActive();
  // Before the first render there is no note to count.
  if (!context.last) return;
  const stat = statText(rows.length, context.last.count, pages, context.state.rates);
  if (els.stat.textContent !== stat) els.stat.textContent = stat;
}

function placeBreaks(tops) {
  tops.forEach((top, k) => {
    const label = t('pageLabel', String(k + 2));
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
  for (const mark of breaks.splice(tops.length)) mark.el.remove();
}

// The line element of the selection's moving end, while the editor has the focus.
function activeLine() {
  if (document.activeElement !== ed) return -1;
  const ds = document.getSelection();
  if (!ds || !ds.rangeCount || !ed.contains(ds.focusNode)) return -1;
  const kids = ed.childNodes;
  if (ds.focusNode === ed) return Math.min(ds.focusOffset, kids.length - 1);
  return Array.prototype.indexOf.call(kids, topChild(ed, ds.focusNode));
}

function markActive() {
  const i = activeLine();
  const line = i >= 0 && ed.childNodes[i].nodeType === 1 ? ed.childNodes[i] : null;
  const cell = line ? cells[i]?.el ?? null : null;
  if (curLine !== line) curLine?.classList.remove('cur');
  if (curCell !== cell) curCell?.classList.remove('cur');
  curLine = line;
  curCell = cell;
  for (const el of [line, cell]) if (el && !el.classList.contains('cur')) el.classList.add('cur');
}

export function render() {
  own(() => arrange(draw()));
  drewText(context.text);
}

function layout() {
  own(() => arrange(rows));
}

export function updateActive() {
  own(markActive);
}

function fitPage() {
  if (isMobile()) {
    page.style.removeProperty('--z');
    return;
  }
  const z = zoomText(els.doc.clientWidth);
  if (page.style.getPropertyValue('--z') !== z) page.style.setProperty('--z', z);
}

// Blank lines at the note's end would print a page that shows nothing but the results column's
// rule: print leaves them out, with their cells.
function markTail() {
  own(() => {
    for (let i = rows.length - 1; i >= 0 && rows[i].raw.trim() === ''; i--) {
      rows[i].el.classList.add('tail');
      cells[i].el.classList.add('tail');
    }
  });
}

function unmarkTail() {
  own(() => {
    for (const el of page.querySelectorAll('.tail')) el.classList.remove('tail');
  });
}

// A new width may wrap lines differently: measure everything; else only the zoom can change.
function resized() {
  const w = ed.clientWidth;
  if (w === lastW) fitPage();
  else {
    lastW = w;
    layout();
  }
}

export function init() {
  ({ ed, page } = els);
  column = groupedColumn(els.res);
  const sizes = new ResizeObserver(resized);
  sizes.observe(els.doc);
  sizes.observe(ed);
  addEventListener('resize', resized);
  addEventListener('beforeprint', markTail);
  addEventListener('afterprint', unmarkTail);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) return;
    lastW = -1;
    resized();
  });
}
