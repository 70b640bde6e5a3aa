// A note changed here while its file changed outside: both versions are merged from the newest
// one they share; where both changed the same text, the outside version moves aside, bytes
// untouched, as a note of its own, and the user's text stays in the open note under its file.
import { context } from '../context.js';
import { clockText, dayText } from '../engine/rates.js';
import * as host from '../host/commands.js';
import { t } from '../texts/texts.js';
import { changed, emit } from './events.js';
import { diskState, fromFile } from './disk.js';
import { baseOf, merge, remember } from './merge.js';
import { noteOfFile } from './notes.js';
import { titleOf } from './titles.js';
import { firstMet, NOT_UTF8 } from './unreadable.js';

// The host's answer to a write whose file is no longer what the page saw.
export const CHANGED_OUTSIDE = 'changed outside';

// The host keeps this many characters of a note name.
const NAME_MAX = 80;

// "Plan (außerhalb geändert 16.12.2026 14.03)": a file name holds no colon, nor a slash, which
// the host turns into "-". A long name is shortened so that the host's cut never takes the mark.
export function keptName(file, ms, lang) {
  const d = new Date(ms);
  const mark = t('keptName', '', `${dayText(d, lang)} ${clockText(d, '.')}`);
  return [...file].slice(0, NAME_MAX - [...mark].length).join('').trimEnd() + mark;
}

async function readKept(dir, kept) {
  try {
    return { note: noteOfFile(await host.readNote(dir, kept.name)) };
  } catch (error) {
    return { error: String(error) };
  }
}

// Shows the kept version in the list and says where both versions are.
async function showKept(dir, note, kept) {
  const read = await readKept(dir, kept);
  if (context.notesDir !== dir) return;
  const bytes = read.error === NOT_UTF8;
  if (bytes) firstMet(kept.name, kept.modified);
  // A poll may have taken the kept file in already.
  const known = context.state.notes.some((other) => other.file === kept.name);
  if (read.note && !known) {
    context.state.notes.push(read.note);
    changed('list', { list: 'now' });
  }
  const where = t(bytes ? 'extKeptBytes' : 'extKept', kept.name);
  emit('notice', `${t('extConflict', titleOf(note.text))}. ${where}`);
}

// The note's text with an outside text's changes since the newest version both share, or null
// where both changed the same text.
export function mergedWith(note, theirs) {
  const base = baseOf(note.versions ?? [], theirs);
  if (!base) return null;
  const { text, clean } = merge(base.text, note.text, theirs);
  return clean ? text : null;
}

// The note takes a merged text, which holds the outside one; the open note's editor follows it.
export function takeMerged(note, text, theirs) {
  note.versions = remember(note.versions, theirs);
  if (text === note.text) return;
  note.text = text;
  note.updated = Date.now();
  note.dirty = true;
  emit('merged', { note });
  if (text !== theirs) emit('notice', t('extMerged', titleOf(text)));
}

// A write found the file changed since the page saw it. Resolves to how the note met it: 'seen'
// (only its time moved on: a sync client or an editor touched it), 'merged', 'kept' (the outside
// version moved aside) or null (nothing done; the note stays changed).
export async function meetOutside(note) {
  let answer = null;
  try {
    answer = await host.readNote(context.notesDir, note.file);
  } catch {
    // Unreadable now: kept aside as it is, never written over.
  }
  if (answer?.text === note.onDisk?.text) {
    note.onDisk = diskState(answer.text, answer.modified);
    return 'seen';
  }
  const theirs = answer && fromFile(answer).text;
  const merged = answer && mergedWith(note, theirs);
  if (merged === null || merged === undefined) return (await keepOutside(note)) ? 'kept' : null;
  note.onDisk = diskState(answer.text, answer.modified);
  note.mtime = answer.modified;
  takeMerged(note, merged, theirs);
  if (note.text === theirs) note.dirty = false;
  return 'merged';
}

// Resolves to whether the note may write on: its file is out of the way then, and the next
// write makes it afresh (beside anything that appears under its name meanwhile).
export async function keepOutside(note) {
  const dir = context.notesDir;
  let kept;
  try {
    kept = await host.keepNote(dir, note.file, keptName(note.file, Date.now(), context.lang));
  } catch (error) {
    emit('notice', t('saveFailFile', error));
    return false;
  }
  delete note.file;
  delete note.onDisk;
  delete note.mtime;
  if (kept) await showKept(dir, note, kept);
  return true;
}
