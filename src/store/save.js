// Writing the settings and the changed notes: debounced save runs, one write per note at a
// time, and the flush before closing or changing folders.
import { context } from '../context.js';
import * as host from '../host/commands.js';
import { t } from '../texts/texts.js';
import { CHANGED_OUTSIDE, keepOutside, seenAgain } from './conflict.js';
import { diskState, expectedOf, toFile } from './disk.js';
import { changed, emit } from './events.js';
import { cur } from './notes.js';
import { settingsJson } from './settings.js';
import { fileTitle } from './titles.js';

const { state } = context;
const SAVE_DELAY_MS = 600;
let pending = null;

// Without a notes folder nothing is written, so defaults never replace a good settings file.
export function canWrite() {
  return context.notesDir !== '';
}

export async function saveSettings() {
  if (!canWrite()) return;
  try {
    await host.saveSettings(settingsJson(state, context.notesDir, cur()?.file));
  } catch (error) {
    emit('notice', t('saveFailFile', error));
  }
}

// Writes until the stored text is the note's text, or a write fails. A file changed outside
// since the page saw it is moved aside first, never written over.
async function writeUntilClean(note) {
  let kept = false;
  do {
    const text = note.text;
    const bytes = toFile(note, text);
    const before = note.file;
    let answer;
    try {
      const expected = expectedOf(note.onDisk);
      answer = await host.writeNote(context.notesDir, fileTitle(note), before ?? null, bytes, expected);
    } catch (error) {
      if (error === CHANGED_OUTSIDE && (await seenAgain(note))) continue;
      kept = error === CHANGED_OUTSIDE && (await keepOutside(note));
      if (kept) continue;
      if (error !== CHANGED_OUTSIDE) emit('notice', t('saveFailFile', error));
      return;
    }
    note.file = answer.name;
    note.mtime = answer.modified;
    note.onDisk = diskState(bytes, answer.modified);
    if (note.text === text) note.dirty = false;
    if (answer.name !== before && note.id === state.active) saveSettings();
    // The list shows the file names of both versions now.
    if (kept) changed('list', { list: 'now' });
    kept = false;
  } while (note.dirty);
}

// `saving` covers the rewrites too, so whoever waits for it never races a later write.
export function writeNote(note) {
  if (note.saving) return note.saving;
  if (!canWrite()) return Promise.resolve();
  note.saving = writeUntilClean(note).finally(() => {
    note.saving = null;
  });
  return note.saving;
}

function cancelPending() {
  clearTimeout(pending);
  pending = null;
}

function saveRun() {
  pending = null;
  saveSettings();
  for (const note of state.notes) if (note.dirty) writeNote(note);
}

export function save(now) {
  cancelPending();
  if (now) saveRun();
  else pending = setTimeout(saveRun, SAVE_DELAY_MS);
}

// Resolves to whether every note is written.
export async function flushAll() {
  cancelPending();
  await saveSettings();
  for (const note of [...state.notes]) {
    if (note.saving) await note.saving;
    if (note.dirty) await writeNote(note);
  }
  return !state.notes.some((note) => note.dirty);
}
