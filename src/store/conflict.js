// A note changed here while its file changed outside: the outside version moves aside, bytes
// untouched, as a note of its own, and the user's text stays in the open note under its file.
import { context } from '../context.js';
import { clockText, dayText } from '../engine/rates.js';
import * as host from '../host/commands.js';
import { t } from '../texts/texts.js';
import { changed, emit } from './events.js';
import { diskState } from './disk.js';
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

// A file whose time moved on while its content stayed as the page saw it (a sync client or an
// editor touched it): the page takes the new time and writes on, keeping nothing aside.
export async function seenAgain(note) {
  let answer;
  try {
    answer = await host.readNote(context.notesDir, note.file);
  } catch {
    return false;
  }
  if (answer.text !== note.onDisk?.text) return false;
  note.onDisk = diskState(answer.text, answer.modified);
  return true;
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
