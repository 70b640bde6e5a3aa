// The sidebar: the note list with its search box; opening and deleting notes. Only the rows in
// sight and a screen's height beyond them exist; the rest of the list is padding of the height
// those rows take (measured where they were drawn, estimated where not).
import { context } from '../../context.js';
import { deleteNote, openFromList, placeCaret, setQuery } from '../../store/actions.js';
import { t } from '../../texts/texts.js';
import { els } from '../../view/dom/elements.js';
import { listOf, rowOf, showsFile, windowOf } from '../rows.js';
import { runCommand } from './keys.js';

// A row's height before any row was measured.
const GUESS_PX = 50;
// The rows drawn beyond each end: a screen's height, at least this much.
const MARGIN_MIN_PX = 300;
// A refresh asked for while typing, so titles and snippets follow once typing pauses.
const LIST_REFRESH_MS = 400;
let refresh = 0;

let list = null;
let rowsEl = null;
// The list as the store has it now, drawn by `draw`.
let view = null;
// The drawn rows by note id: { el, data, lang }.
let drawn = new Map();
// Measured heights by note id, valid for one search and one width of the list.
let measured = new Map();
let plainPx = GUESS_PX;
let extraPx = { snippet: 0, file: 0 };
let width = 0;

function button(className, onClick) {
  const el = document.createElement('button');
  el.type = 'button';
  el.className = className;
  el.addEventListener('click', onClick);
  return el;
}

// `html` is markHTML's output: every piece of the note's text in it is escaped.
function span(className, html) {
  const el = document.createElement('span');
  el.className = className;
  el.innerHTML = html;
  return el;
}

function openRow(id) {
  els.side.classList.remove('open');
  openFromList(id);
}

function newRow(id) {
  const open = button('open', () => openRow(id));
  const del = button('del', () => {
    const note = context.state.notes.find((candidate) => candidate.id === id);
    if (note) deleteNote(note);
  });
  const el = document.createElement('div');
  el.append(open, del);
  return { el, data: null, lang: null };
}

function fill(row, data) {
  const [open, del] = row.el.children;
  row.el.className = data.on ? 'note on' : 'note';
  const parts = [span('t', data.title)];
  // The file name under a title that another note has too, so the rows tell them apart.
  if (data.file) {
    const file = document.createElement('span');
    file.className = 's f';
    file.textContent = data.file;
    parts.push(file);
  }
  if (data.snippet) parts.push(span('s', data.snippet));
  const date = document.createElement('span');
  date.className = 'd';
  date.textContent = data.date;
  parts.push(date);
  open.replaceChildren(...parts);
  del.title = t('deleteNote', data.name);
  del.setAttribute('aria-label', del.title);
  row.data = data;
  row.lang = view.lang;
}

const sameRow = (a, b) => a !== null && Object.keys(b).every((key) => a[key] === b[key]);

function estimate(note) {
  const known = measured.get(note.id);
  if (known !== undefined) return known;
  let px = plainPx;
  if (view.terms.length) px += extraPx.snippet;
  if (showsFile(view, note)) px += extraPx.file;
  return px;
}

// Learns the heights of the rows just drawn; answers how far the row at `anchor` moved.
function measure(shown, from, to, heights, anchor) {
  let moved = 0;
  for (let i = from; i < to; i++) {
    const { el, data } = drawn.get(shown[i].id);
    const px = el.getBoundingClientRect().height;
    if (i < anchor) moved += px - heights[i];
    measured.set(shown[i].id, px);
    if (!data.file && !data.snippet) plainPx = px;
    else if (!data.file) extraPx.snippet = px - plainPx;
    else if (!data.snippet) extraPx.file = px - plainPx;
  }
  return moved;
}

function draw() {
  if (!view) return;
  const { shown } = view;
  const offset = rowsEl.offsetTop;
  const top = Math.max(0, list.scrollTop - offset);
  const height = list.clientHeight;
  const heights = shown.map(estimate);
  const win = windowOf(heights, top, height, Math.max(height, MARGIN_MIN_PX));
  const now = Date.now();
  const keep = new Map();
  const order = [];
  for (let i = win.from; i < win.to; i++) {
    const note = shown[i];
    const row = drawn.get(note.id) ?? newRow(note.id);
    const data = rowOf(view, note, now);
    if (row.lang !== view.lang || !sameRow(row.data, data)) fill(row, data);
    keep.set(note.id, row);
    order.push(row.el);
  }
  order.forEach((el, i) => {
    if (rowsEl.children[i] !== el) rowsEl.insertBefore(el, rowsEl.children[i] ?? null);
  });
  while (rowsEl.children.length > order.length) rowsEl.lastChild.remove();
  drawn = keep;
  rowsEl.style.paddingTop = `${win.before}px`;
  rowsEl.style.paddingBottom = `${win.after}px`;
  // The first row in sight stays where it was seen when the rows above it turn out taller or
  // shorter than guessed.
  let anchor = win.from;
  for (let y = win.before; anchor < win.to && y + heights[anchor] <= top; anchor++) y += heights[anchor];
  const moved = measure(shown, win.from, win.to, heights, anchor);
  if (moved) list.scrollTop += moved;
}

export function scheduleList() {
  clearTimeout(refresh);
  refresh = setTimeout(renderList, LIST_REFRESH_MS);
}

export function renderList() {
  clearTimeout(refresh);
  const { notes, active } = context.state;
  const next = listOf(notes, context.query, active, context.lang);
  // Snippets come and go with the search: the heights measured before no longer hold.
  if (view && next.terms.join(' ') !== view.terms.join(' ')) measured = new Map();
  view = next;
  const { q, hits, qClear } = els;
  if (q.value !== context.query) q.value = context.query;
  hits.textContent = view.hits;
  qClear.hidden = !context.query;
  draw();
}

function onSearchKey(event) {
  if (event.isComposing) return;
  if (event.key === 'Enter') {
    const top = view?.shown[0];
    if (!top) return;
    event.preventDefault();
    openRow(top.id);
  } else if (event.key === 'Escape') {
    event.preventDefault();
    // The help drawer and the file menu stay as they are: the document never sees this Escape.
    event.stopPropagation();
    setQuery('');
    placeCaret(context.sel.s, context.sel.e);
  }
}

// A new width wraps the file names anew; a new height shows more or fewer rows.
function onResize() {
  if (list.clientWidth !== width) {
    width = list.clientWidth;
    measured = new Map();
  }
  draw();
}

export function init() {
  const { q, qClear } = els;
  list = els.notes;
  rowsEl = document.createElement('div');
  list.append(rowsEl);
  list.addEventListener('scroll', draw, { passive: true });
  new ResizeObserver(onResize).observe(list);
  q.addEventListener('input', () => setQuery(q.value));
  q.addEventListener('keydown', onSearchKey);
  qClear.addEventListener('click', () => {
    setQuery('');
    q.focus();
  });
  els.newBtn.addEventListener('click', () => runCommand('new'));
}
