// Writing the settings and the changed notes: debounced save runs with a ceiling, one write per
// note at a time, retries while a write fails, and the flush before closing or changing folders.
import { context } from '../context.js';
import * as host from '../host/commands.js';
import { t } from '../texts/texts.js';
import { CHANGED_OUTSIDE, meetOutside } from './conflict.js';
import { diskState, expectedOf, toFile } from './disk.js';
import { changed, emit } from './events.js';
import { remember } from './merge.js';
import { notesDirSetting } from './folder.js';
import { cur } from './notes.js';
import { debounced, retrying } from './schedule.js';
import { settingsJson } from './settings.js';
import { fileTitle } from './titles.js';

const { state } = context;

// Without a notes folder nothing is written, so defaults never replace a good settings file.
export function canWrite() {
  return context.notesDir !== '';
}

// The error of a note whose changes could not be written, while one has such changes.
export function saveProblem() {
  return state.notes.find((note) => note.dirty && note.failed)?.failed ?? null;
}

export async function saveSettings() {
  if (!canWrite()) return;
  try {
    await host.saveSettings(settingsJson(state, notesDirSetting(), cur()?.file));
  } catch (error) {
    emit('notice', t('saveFailFile', error));
  }
}

// The first failure of a note is told; the status line carries it until a write succeeds.
function failed(note, error) {
  if (!note.failed) emit('notice', t('saveFailFile', error));
  note.failed = String(error);
  changed('save');
  retry.start();
}

function written(note) {
  if (!note.failed) return;
  delete note.failed;
  if (saveProblem() === null) emit('notice', t('savedAgain'));
  changed('save');
}

// Writes until the stored text is the note's text, or a write fails. A file changed outside
// since the page saw it is merged in, or moved aside, never written over.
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
      const met = error === CHANGED_OUTSIDE ? await meetOutside(note) : null;
      kept ||= met === 'kept';
      if (met) continue;
      if (error !== CHANGED_OUTSIDE) failed(note, error);
      return;
    }
    note.file = answer.name;
    note.mtime = answer.modified;
    note.onDisk = diskState(bytes, answer.modified);
    note.versions = remember(note.versions, text, true);
    note.written = Date.now();
    if (note.text === text) note.dirty = false;
    written(note);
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

function saveRun() {
  saveSettings();
  for (const note of state.notes) if (note.dirty) writeNote(note);
}

const pending = debounced(saveRun);
// A note that went away while failing (deleted, dropped by a sync) ends the retries too.
const retry = retrying(() => {
  if (saveProblem() !== null) save(true);
  else changed('save');
});

export function save(now) {
  if (!now) return pending.request();
  pending.cancel();
  saveRun();
}

export const hasChanges = () => state.notes.some((note) => note.dirty);

// Resolves to whether every change could be written: false while a note's write fails, or
// while there are changes and no folder. A note changed during the flush is no failure; the
// caller flushes again for it.
export async function flushAll() {
  pending.cancel();
  await saveSettings();
  for (const note of [...state.notes]) {
    if (note.saving) await note.saving;
    if (note.dirty) await writeNote(note);
  }
  return saveProblem() === null && (canWrite() || !hasChanges());
}
