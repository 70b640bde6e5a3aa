// The sidebar: the note list with its search box; opening and deleting notes.
import { context } from '../../context.js';
import { deleteNote, openFromList, placeCaret, setQuery } from '../../store/actions.js';
import { matches, snippet, sortedNotes, termsOf, when } from '../../store/search.js';
import { sharedTitles, titleOf } from '../../store/titles.js';
import { t } from '../../texts/texts.js';
import { els } from '../../view/dom/elements.js';
import { markHTML } from '../../view/highlight.js';
import { runCommand } from './keys.js';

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

// The file name under a title that another note has too, so the rows tell them apart.
function fileLine(note) {
  const el = document.createElement('span');
  el.className = 's f';
  el.textContent = `${note.file}.calc`;
  return el;
}

function row(note, terms, now, shared) {
  const open = button('open', () => {
    els.side.classList.remove('open');
    openFromList(note.id);
  });
  const title = titleOf(note.text);
  open.append(span('t', markHTML(title, terms)));
  if (note.file && shared.has(title)) open.append(fileLine(note));
  const snip = snippet(note.text, terms);
  if (snip) open.append(span('s', markHTML(snip, terms)));
  const date = document.createElement('span');
  date.className = 'd';
  date.textContent = when(note.updated, now, context.lang);
  open.append(date);

  const del = button('del', () => deleteNote(note));
  del.title = t('deleteNote');
  del.setAttribute('aria-label', del.title);

  const item = document.createElement('div');
  item.className = note.id === context.state.active ? 'note on' : 'note';
  item.append(open, del);
  return item;
}

// Rows drawn in one go: the first ones at once, the rest in slices of this many between frames,
// so a folder of a thousand notes holds back neither the first picture nor a keystroke.
const SLICE = 60;
let slicing = 0;
// A refresh asked for while typing, so titles and snippets follow once typing pauses.
const LIST_REFRESH_MS = 400;
let refresh = 0;

export function scheduleList() {
  clearTimeout(refresh);
  refresh = setTimeout(renderList, LIST_REFRESH_MS);
}

function appendRows(shown, from, terms, now, shared) {
  if (from >= shown.length) return;
  slicing = setTimeout(() => {
    els.notes.append(...shown.slice(from, from + SLICE).map((note) => row(note, terms, now, shared)));
    appendRows(shown, from + SLICE, terms, now, shared);
  });
}

export function renderList() {
  const { notes } = context.state;
  const { q, hits, qClear } = els;
  const terms = termsOf(context.query);
  const shown = sortedNotes(notes).filter((note) => matches(note, terms));
  const counted = shown.length ? t('hits', shown.length, notes.length) : t('noHits');
  if (q.value !== context.query) q.value = context.query;
  hits.textContent = terms.length ? counted : '';
  qClear.hidden = !context.query;
  const now = Date.now();
  clearTimeout(refresh);
  clearTimeout(slicing);
  const first = rowsInSight() + SLICE;
  const shared = sharedTitles(notes);
  els.notes.replaceChildren(...shown.slice(0, first).map((note) => row(note, terms, now, shared)));
  appendRows(shown, first, terms, now, shared);
}

// The rows down to the bottom of what the list shows now: drawn at once, they keep the list's
// scroll position when it is drawn again.
function rowsInSight() {
  const list = els.notes;
  const bottom = list.scrollTop + list.clientHeight;
  let n = 0;
  for (const el of list.children) {
    if (el.offsetTop >= bottom) break;
    n++;
  }
  return n;
}

function onSearchKey(event) {
  if (event.isComposing) return;
  if (event.key === 'Enter') {
    const top = els.notes.querySelector('.open');
    if (!top) return;
    event.preventDefault();
    top.click();
  } else if (event.key === 'Escape') {
    event.preventDefault();
    // The help drawer and the file menu stay as they are: the document never sees this Escape.
    event.stopPropagation();
    setQuery('');
    placeCaret(context.sel.s, context.sel.e);
  }
}

export function init() {
  const { q, qClear } = els;
  q.addEventListener('input', () => setQuery(q.value));
  q.addEventListener('keydown', onSearchKey);
  qClear.addEventListener('click', () => {
    setQuery('');
    q.focus();
  });
  els.newBtn.addEventListener('click', () => runCommand('new'));
}
