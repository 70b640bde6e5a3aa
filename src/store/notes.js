// The notes in memory: making them, loading the settings and the notes folder, the demo notes,
// and deleting a note's file.
import { context } from '../context.js';
import { convertText, setLang } from '../engine/index.js';
import * as host from '../host/commands.js';
import { DEMO } from '../texts/demo.js';
import { t } from '../texts/texts.js';
import { fromFile } from './disk.js';
import { remember } from './merge.js';
import { emit, keepNotice } from './events.js';
import { resolveNotesDir } from './folder.js';
import { forgetAll, isTooLarge, tooLargeNotice } from './oversize.js';
import { initialSettings, parseSettings, stateSettings, withFallbacks } from './settings.js';
import { nameKey } from './titles.js';

const { state } = context;
const DEMO_AGE_MS = 1000;

// The state before anything is loaded.
export function resetState() {
  Object.assign(state, { notes: [], active: null, ...initialSettings() });
}

export function newId() {
  return `n${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
}

export function newNote(text) {
  return { id: newId(), text, updated: Date.now(), dirty: true };
}

export function blankNote() {
  return `# ${t('newNote')}\n\n`;
}

export function cur() {
  return state.notes.find((note) => note.id === state.active) ?? null;
}

// The note in the interface language comes first and opens; the other one is rewritten into
// the interface language's notation.
export function demoNotes() {
  const lang = context.lang;
  const other = lang === 'en' ? 'de' : 'en';
  const own = newNote(DEMO[lang]);
  const foreign = newNote(convertText(DEMO[other], other, lang));
  foreign.updated = own.updated - DEMO_AGE_MS;
  return [own, foreign];
}

// A clean note made from a file the host answered.
export function noteOfFile(file) {
  const read = fromFile(file);
  return {
    id: newId(),
    file: file.name,
    ...read,
    versions: remember([], read.text),
    updated: file.modified,
    mtime: file.modified,
    dirty: false,
  };
}

// The stored note when it is there (the exact name first, else one that differs only in case or
// composition), else the newest, the first among equals.
function openingNote(notes, activeFile) {
  const named =
    activeFile == null
      ? undefined
      : notes.find((note) => note.file === activeFile) ?? notes.find((note) => note.file && nameKey(note.file) === nameKey(activeFile));
  return named ?? notes.reduce((best, note) => (note.updated > best.updated ? note : best));
}

// Resolves to whether the folder could be listed. A file too large to open stays out of the
// notes, so the stored open note may be another one then.
export async function loadDir(activeFile) {
  let files = [];
  let listed = true;
  try {
    files = await host.listNotes(context.notesDir);
  } catch (error) {
    emit('notice', t('saveFailFile', error));
    listed = false;
  }
  forgetAll();
  const notice = tooLargeNotice(files.filter(isTooLarge));
  if (notice) keepNotice(notice);
  files = files.filter((file) => !isTooLarge(file));
  state.notes = files.length ? files.map(noteOfFile) : demoNotes();
  state.active = openingNote(state.notes, activeFile).id;
  return listed;
}

export async function load() {
  const config = await host.loadConfig();
  const stored = parseSettings(config.settings);
  const values = withFallbacks(stored, {
    navLanguage: globalThis.navigator?.language,
    defaultDir: config.defaultDir,
  });
  Object.assign(state, stateSettings(values));
  // Before the folder: the demo notes are made in the interface language.
  setLang(state.lang);
  const folder = resolveNotesDir(stored.notesDir, config.defaultDir, config.homeDir);
  context.notesDir = folder.dir;
  context.storedDir = stored.notesDir === undefined ? null : { text: stored.notesDir, dir: folder.dir };
  // A NUL would show as nothing: the notice shows its symbol.
  if (folder.unusable) emit('notice', t('folderRelative', stored.notesDir.replaceAll('\0', '\u2400'), folder.dir));
  // A folder that cannot be listed gets nothing written into it: the notes stay in memory
  // until a folder is chosen.
  if (!(await loadDir(values.activeFile))) context.notesDir = '';
}

// A failed load leaves the page usable: its notice, and the demo notes when nothing was loaded.
export async function loadOrDemo() {
  try {
    await load();
  } catch (error) {
    // Nothing loaded: the page speaks the language of the state, as before anything was read.
    setLang(state.lang);
    emit('notice', t('saveFailFile', error));
    if (!state.notes.length) {
      state.notes = demoNotes();
      state.active = state.notes[0].id;
    }
  }
}

// Resolves to whether the note's file is gone from the notes folder (true for a note without one).
export async function removeNote(note) {
  if (!note.file) return true;
  try {
    await host.deleteNote(context.notesDir, note.file);
    return true;
  } catch (error) {
    emit('notice', t('saveFailFile', error));
    return false;
  }
}

// Stores `text` in the open note and answers the note, or null when it holds the text already.
// When the open note went away (deleted, or dropped by a sync) while its text was still in the
// editor, the text becomes a new note that is the open one: what was typed is never lost.
export function keepText(text, now = Date.now()) {
  let note = cur();
  if (!note) {
    note = newNote(text);
    state.notes.push(note);
    state.active = note.id;
  } else if (note.text === text) return null;
  note.text = text;
  note.updated = now;
  note.dirty = true;
  return note;
}
