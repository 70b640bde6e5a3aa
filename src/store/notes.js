// The notes in memory: making them, loading the settings and the notes folder, the demo notes,
// and deleting a note's file.
import { context } from '../context.js';
import { convertText, setLang, t } from '../engine/index.js';
import * as host from '../host/commands.js';
import { DEMO } from '../texts/demo.js';
import { fromFile } from './disk.js';
import { emit } from './events.js';
import { resolveNotesDir } from './folder.js';
import { defaultLang, parseSettings } from './settings.js';

const { state } = context;
const DEMO_AGE_MS = 1000;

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
  return {
    id: newId(),
    file: file.name,
    ...fromFile(file),
    updated: file.modified,
    mtime: file.modified,
    dirty: false,
  };
}

// The stored note when it is there (letter case counts), else the newest, the first among equals.
function openingNote(notes, activeFile) {
  const named = activeFile == null ? undefined : notes.find((note) => note.file === activeFile);
  return named ?? notes.reduce((best, note) => (note.updated > best.updated ? note : best));
}

// Resolves to whether the folder could be listed.
export async function loadDir(activeFile) {
  let files = [];
  let listed = true;
  try {
    files = await host.listNotes(context.notesDir);
  } catch (error) {
    emit('notice', t('saveFailFile', error));
    listed = false;
  }
  state.notes = files.length ? files.map(noteOfFile) : demoNotes();
  state.active = openingNote(state.notes, activeFile).id;
  return listed;
}

export async function load() {
  const config = await host.loadConfig();
  const stored = parseSettings(config.settings);
  state.dec = stored.dec ?? 'auto';
  state.theme = stored.theme ?? 'auto';
  state.rates = stored.rates ?? null;
  // Before the folder: the demo notes are made in the interface language.
  const lang = stored.lang ?? defaultLang(globalThis.navigator?.language);
  setLang(lang);
  state.lang = lang;
  const folder = resolveNotesDir(stored.notesDir, config.defaultDir, config.homeDir);
  context.notesDir = folder.dir;
  context.storedDir = stored.notesDir === undefined ? null : { text: stored.notesDir, dir: folder.dir };
  if (folder.unusable) emit('notice', t('folderRelative', stored.notesDir, folder.dir));
  // A folder that cannot be listed gets nothing written into it: the notes stay in memory
  // until a folder is chosen.
  if (!(await loadDir(stored.activeFile ?? null))) context.notesDir = '';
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
