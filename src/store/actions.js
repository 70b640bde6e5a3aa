// The one way in for every change of the open note and the settings. Each action writes the
// state, evaluates the open note when its results may change (copy and export read them from
// `context.last`), decides when to save, and emits one 'change' event.
import { context } from '../context.js';
import { evaluateInParts, evaluateIncremental, fmtDate, setLang } from '../engine/index.js';
import { fetchRates } from '../host/rates-fetch.js';
import { applyChange, applyChanges, spanOf, withRemoved } from '../edit/changes.js';
import { createHistory } from '../edit/history.js';
import { renumber } from '../edit/lists.js';
import { t } from '../texts/texts.js';
import { convertNotes } from './convert.js';
import { OK_CANCEL, askUser, dlgOpen } from './dialogs.js';
import { changed, emit } from './events.js';
import { firstPath } from './export.js';
import { mapOffset } from './merge.js';
import { blankNote, cur, keepText, loadDir, newNote, removeNote, resetState } from './notes.js';
import { NOTE_MAX_BYTES, sizeText, tooLargeAfter } from './oversize.js';
import { canWrite, flushAll, save, saveSettings } from './save.js';
import { firstHit, termsOf } from './search.js';
import { systemTimers } from './schedule.js';
import { SETTINGS, defaultLang, settingOf } from './settings.js';
import { nextTheme, themeNotice } from './theme.js';
import { titleOf } from './titles.js';

const { state } = context;
const history = createHistory();

export const canUndo = () => history.canUndo();
export const canRedo = () => history.canRedo();

const caretAt = (pos) => ({ s: pos, e: pos });

// A long note opened shows its top at once: its results come in parts, the first lines' at once,
// the others in short tasks after the note is painted, so frames keep coming meanwhile. Anything
// that needs them all first takes the rest at once.
const LONG_NOTE = 100000;
const FIRST_PART = 2000;
const PART = 3000;
// Long enough for the frame that shows the note to come first.
const PAINT_MS = 20;
let parts = null;

function dropParts() {
  if (parts) systemTimers.clearTimeout(parts.timer);
  parts = null;
}

function finishParts() {
  if (!parts) return;
  const { job } = parts;
  dropParts();
  job.more(Infinity);
  context.last = job.result;
}

function nextPart() {
  if (!parts.job.more(PART)) {
    parts.timer = systemTimers.setTimeout(nextPart, 0);
    return;
  }
  context.last = parts.job.result;
  parts = null;
  changed('results', { lines: true });
}

// The open note's results, where the sheet, the copy and the export read them. Evaluating on
// from the last results redoes only the lines a change reaches: `span` says which, when known.
function evaluateOpen(span) {
  finishParts();
  context.last = evaluateIncremental(context.last, context.text, span);
}

// A note just opened: a long one's results in parts.
function evaluateOpened() {
  dropParts();
  if (context.text.length < LONG_NOTE) {
    evaluateOpen();
    return;
  }
  const job = evaluateInParts(context.text);
  const finished = job.more(FIRST_PART);
  context.last = job.result;
  if (!finished) parts = { job, timer: systemTimers.setTimeout(nextPart, PAINT_MS) };
}

// The open note's results, all of them.
export function allResults() {
  finishParts();
  return context.last;
}

// The editor's text into the open note; answers whether the note changed.
function keep() {
  if (!keepText(context.text)) return false;
  save();
  return true;
}

// An edit that would make the note too large to open again is refused and told, the note left
// as it was; the editor draws it again over what the platform may have changed.
function refuseTooLarge(text) {
  if (!tooLargeAfter(context.text, text, cur()?.eol)) return false;
  emit('notice', t('pasteTooLarge', sizeText(NOTE_MAX_BYTES)));
  changed('edit', { lines: true, sel: true });
  return true;
}

// The text an edit last renumbered: the next edit of it renumbers only around what it changes.
let numbered = null;

// The open note's text as `changes` made it, with the selection after them; answers the span
// they reach. The one place the note's text changes by an edit.
function change(text, changes, sel) {
  context.text = text;
  context.sel = sel;
  return spanOf(changes);
}

// An edit is data: the characters `from` to `to` of the text replaced by `insert`, the
// selection after it, and its kind for the history ('typing' merges into the step before it).
// `before` is the selection the edit was made at. Lists around it are renumbered in the same step.
// A NUL (pasted or dropped) comes in as U+FFFD, as in an import: a note file holding one is no
// text, so the next start would leave the note out.
export function applyEdit({ from, to, insert: typed, sel, kind }, before = context.sel) {
  const insert = typed.replaceAll('\0', '\uFFFD');
  const edit = withRemoved(context.text, { from, to, insert });
  const text = applyChange(context.text, edit);
  const span = numbered === context.text ? { from, to: from + insert.length } : null;
  const r = renumber(text, sel.s, sel.e, span);
  if (refuseTooLarge(r.text)) return;
  numbered = r.text;
  const changes = [edit, ...r.changes];
  const reach = change(r.text, changes, { s: r.s, e: r.e });
  const lines = reach.to > reach.from || reach.length > 0;
  const kept = keep();
  if (lines) evaluateOpen(reach);
  history.record(kind, before, changes, context.sel);
  // Renumbering may take back what the element shows: any change draws its lines again.
  changed('edit', { lines, sel: true, list: kept ? 'later' : null });
}

// Replaces `a`..`b` by `str` and selects `cs`..`ce`.
export function replaceRange(a, b, str, cs = a + str.length, ce = cs, before = context.sel) {
  applyEdit({ from: a, to: b, insert: str, sel: { s: cs, e: ce }, kind: 'edit' }, before);
}

// A list edit at the selection `sel`: `change(text, s, e, ...args)` answers {a, b, str, cs, ce}
// or null for nothing to do.
export function listEdit(change, sel, ...args) {
  context.sel = sel;
  const c = change(context.text, sel.s, sel.e, ...args);
  if (c) replaceRange(c.a, c.b, c.str, c.cs, c.ce, sel);
}

function restore(step) {
  if (!step) return;
  const reach = change(applyChanges(context.text, step.changes), step.changes, { s: step.s, e: step.e });
  const kept = keep();
  evaluateOpen(reach);
  changed('undo', { lines: true, sel: true, list: kept ? 'later' : null });
}

export const undo = () => restore(history.undo());
export const redo = () => restore(history.redo());

// The selection as the user moved it in the editor.
export function takeSelection(sel) {
  context.sel = sel;
  changed('select');
}

// Puts the caret (or a selection) into the editor, which takes the focus.
export function placeCaret(s, e = s) {
  context.sel = { s, e };
  changed('caret', { sel: true });
}

// Moves the caret to `to`, or the selection's moving end when it is taken from `from`, and
// scrolls it into view: the keys that go to the note's start or end.
export function jumpTo(to, from = to) {
  context.sel = to < from ? { s: to, e: from, back: true } : { s: from, e: to };
  changed('jump', { sel: true });
}

function open(id, sel, kind) {
  const note = state.notes.find((candidate) => candidate.id === id);
  state.active = id;
  context.text = note.text;
  context.sel = sel;
  evaluateOpened();
  save();
  history.reset(context.sel);
  changed(kind, { lines: true, sel: true, list: 'now' });
}

export const openNote = (id, caret = 0) => open(id, caretAt(caret), 'open');

// From the note list: a search opens the note at its first hit, shown in view.
export function openFromList(id) {
  const note = state.notes.find((candidate) => candidate.id === id);
  const hit = firstHit(note.text.toLowerCase(), termsOf(context.query));
  if (hit) open(id, { s: hit.at, e: hit.at + hit.len }, 'find');
  else open(id, caretAt(0), 'open');
}

// Before the settings are read: the page's texts in the system's language, which the settings
// most often give too, for the first paint. The load sets the language of the page.
export function prepare() {
  resetState();
  setLang(defaultLang(globalThis.navigator?.language));
  changed('prepare');
}

// The settings take effect in the engine, then the open note comes up: the first picture.
export function begin() {
  for (const { key, engine } of SETTINGS) if (engine) state[key] = engine(state[key]);
  open(state.active, caretAt(0), 'start');
}

// Text of a sync from outside for the open note: the caret stays where it was, as far as it goes.
export function reloadOpen(text) {
  const p = Math.min(context.sel.s, text.length);
  context.text = text;
  context.sel = caretAt(p);
  evaluateOpen();
  history.reset(context.sel);
  changed('reload', { lines: true, sel: true });
}

// An outside version merged into a note: the open note's editor takes the merged text, its
// selection kept on the same characters. The start-up subscribes it to the store's 'merged'.
export function mergedIn({ note }) {
  if (note.id === state.active) {
    const at = (offset) => mapOffset(context.text, note.text, offset);
    context.sel = { s: at(context.sel.s), e: at(context.sel.e) };
    context.text = note.text;
    evaluateOpen();
    history.reset(context.text, context.sel);
    changed('reload', { lines: true, sel: true });
  }
  changed('list', { list: 'now' });
}

// Takes `note` out of the page; when it was the open one, the first note left opens instead (a
// new blank one when none is left). Answers whether the open note changed.
function takeOut(note) {
  const { notes } = state;
  const at = notes.indexOf(note);
  if (at >= 0) notes.splice(at, 1);
  if (!notes.length) notes.push(newNote(blankNote()));
  if (cur()) return false;
  state.active = notes[0].id;
  return true;
}

// A note whose file became one the page cannot open (grown too large outside) leaves the page;
// the file stays as it is.
export function dropNote(note) {
  if (takeOut(note)) open(state.active, caretAt(0), 'open');
  else changed('list', { list: 'now' });
}

export function addNote(text) {
  const note = newNote(text);
  state.notes.push(note);
  context.query = '';
  open(note.id, caretAt(text.length), 'open');
}

export async function deleteNote(note) {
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
  takeOut(note);
  save(true);
  open(state.active, caretAt(0), 'open');
}

// The question comes in the language it offers; agreed, every note's numbers are rewritten, so
// the results stay what they were (Enter agrees: declined, numbers read in the other notation).
export async function switchLang(to) {
  const from = context.lang;
  if (to === from) return;
  setLang(to);
  const convert = await askUser(t('convAsk'), OK_CANCEL);
  setLang(from);
  if (convert) convertNotes(state.notes, from, to);
  state.lang = setLang(to);
  context.text = cur()?.text ?? context.text;
  const end = context.text.length;
  context.sel = { s: Math.min(context.sel.s, end), e: Math.min(context.sel.e, end) };
  evaluateOpen();
  save(true);
  history.reset(context.sel);
  changed('lang', { lines: true, sel: true, list: 'now' });
  emit('notice', t('langSet'));
}

// A setting of the table; one the engine reads takes effect there and changes the results.
export function changeSetting(key, value, { now = false } = {}) {
  const { engine } = settingOf(key);
  state[key] = value;
  if (engine) {
    state[key] = engine(value);
    evaluateOpen();
  }
  save(now);
  changed('setting', { lines: Boolean(engine), sel: true });
}

export const setDecimals = (dec) => changeSetting('dec', dec);

export function cycleTheme() {
  changeSetting('theme', nextTheme(state.theme));
  emit('notice', themeNotice(state.theme));
}

// Nobody waits for it: the page stays usable while the requests are pending.
export async function updateRates() {
  emit('notice', t('ratesLoading'));
  let rates;
  try {
    rates = await fetchRates();
  } catch {
    emit('notice', t('ratesFail'));
    return;
  }
  changeSetting('rates', rates, { now: true });
  emit('notice', t('ratesOk', fmtDate(rates.date)));
}

export function saveNow() {
  save(true);
  emit('notice', t('saved'));
}

export function setQuery(query) {
  context.query = query;
  changed('query', { lines: true, list: 'now' });
}

export async function chooseFolder() {
  const chosen = await dlgOpen({
    directory: true,
    multiple: false,
    defaultPath: context.notesDir,
    title: t('chooseFolder'),
  });
  const path = firstPath(chosen);
  if (!path) return;
  // Without a folder (loading failed at start) nothing was ever written: the chosen folder
  // takes the page's notes first, so no typed word is lost.
  if (!canWrite()) context.notesDir = path;
  // The new folder's notes would replace a note whose write failed: stay, with that write's
  // notice on screen.
  if (!(await flushAll())) return;
  context.notesDir = path;
  await loadDir(null);
  open(state.active, caretAt(0), 'folder');
  await saveSettings();
  emit('notice', t('folderSet', path));
}
