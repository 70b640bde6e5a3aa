// The sidebar: the note list with its search box, opening, adding and deleting notes.
import { context } from '../../context.js';
import { resetHistory, setSel } from '../../editor/dom/editor.js';
import { askUser } from '../../store/dialogs.js';
import { blankNote, cur, newNote, removeNote } from '../../store/notes.js';
import { save } from '../../store/save.js';
import { firstHit, matches, snippet, sortedNotes, when } from '../../store/search.js';
import { sharedTitles, titleOf } from '../../store/titles.js';
import { t } from '../../texts/texts.js';
import { markHTML, termsOf } from '../../view/highlight.js';
import { ensureVisible, render } from '../../view/dom/sheet.js';
import { $, docEl, qIn, side } from './elements.js';

const list = $('#notes');
const hits = $('#hits');
const qClear = $('#qClear');
const newBtn = $('#newBtn');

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
  const open = button('open', () => openNote(note.id));
  const title = titleOf(note.text);
  open.append(span('t', markHTML(title, terms)));
  if (note.file && shared.has(title)) open.append(fileLine(note));
  const snip = snippet(note.text, terms);
  if (snip) open.append(span('s', markHTML(snip, terms)));
  const date = document.createElement('span');
  date.className = 'd';
  date.textContent = when(note.updated, now, context.lang);
  open.append(date);

  const del = button('del', () => deleteFromList(note));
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
    list.append(...shown.slice(from, from + SLICE).map((note) => row(note, terms, now, shared)));
    appendRows(shown, from + SLICE, terms, now, shared);
  });
}

export function renderList() {
  const { notes } = context.state;
  const terms = termsOf(context.query);
  const shown = sortedNotes(notes).filter((note) => matches(note, terms));
  const counted = shown.length ? t('hits', shown.length, notes.length) : t('noHits');
  hits.textContent = terms.length ? counted : '';
  qClear.hidden = !context.query;
  const now = Date.now();
  clearTimeout(refresh);
  clearTimeout(slicing);
  const first = rowsInSight() + SLICE;
  const shared = sharedTitles(notes);
  list.replaceChildren(...shown.slice(0, first).map((note) => row(note, terms, now, shared)));
  appendRows(shown, first, terms, now, shared);
}

// The rows down to the bottom of what the list shows now: drawn at once, they keep the list's
// scroll position when it is drawn again.
function rowsInSight() {
  const bottom = list.scrollTop + list.clientHeight;
  let n = 0;
  for (const el of list.children) {
    if (el.offsetTop >= bottom) break;
    n++;
  }
  return n;
}

export function switchTo(id, caret = 0) {
  const note = context.state.notes.find((candidate) => candidate.id === id);
  context.state.active = id;
  context.text = note.text;
  context.sel = { s: caret, e: caret };
  docEl.scrollTop = 0;
  render();
  renderList();
  save();
  setSel(caret, caret);
  resetHistory();
}

export function openNote(id) {
  switchTo(id);
  side.classList.remove('open');
  const hit = firstHit(context.text.toLowerCase(), termsOf(context.query));
  if (!hit) return;
  setSel(hit.at, hit.at + hit.len);
  ensureVisible();
}

export function addNote(text) {
  const note = newNote(text);
  context.state.notes.push(note);
  if (context.query) {
    qIn.value = '';
    context.query = '';
  }
  switchTo(note.id, text.length);
}

async function deleteFromList(note) {
  if (!(await askUser(t('confirmDeleteApp', titleOf(note.text))))) return;
  // A write still running (with its rewrites) could put the file back after the move: let it
  // end, then drop the changes, so no later save run writes them.
  if (note.saving) await note.saving;
  const wasDirty = note.dirty;
  note.dirty = false;
  if (!(await removeNote(note))) {
    // The file stayed where it was, so the note stays too, with its changes still to be written.
    note.dirty ||= wasDirty;
    save();
    return;
  }
  const { notes } = context.state;
  const at = notes.indexOf(note);
  if (at >= 0) notes.splice(at, 1);
  if (!notes.length) notes.push(newNote(blankNote()));
  if (!cur()) context.state.active = notes[0].id;
  save(true);
  switchTo(context.state.active);
}

export function clearSearch() {
  qIn.value = '';
  context.query = '';
  renderList();
  render();
}

function onSearchKey(event) {
  if (event.isComposing) return;
  if (event.key === 'Enter') {
    const top = list.querySelector('.open');
    if (!top) return;
    event.preventDefault();
    top.click();
  } else if (event.key === 'Escape') {
    event.preventDefault();
    // The help drawer and the file menu stay as they are: the document never sees this Escape.
    event.stopPropagation();
    clearSearch();
    setSel(context.sel.s, context.sel.e);
  }
}

export function initNoteList() {
  qIn.addEventListener('input', () => {
    context.query = qIn.value;
    renderList();
    render();
  });
  qIn.addEventListener('keydown', onSearchKey);
  qClear.addEventListener('click', () => {
    clearSearch();
    qIn.focus();
  });
  newBtn.addEventListener('click', () => addNote(blankNote()));
}
