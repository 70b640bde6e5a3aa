// Following the notes folder while other programs change it. The poll's decisions are plain
// functions of a note and the listing; `poll` carries them out: a new text for the open note
// goes through its action, a changed list is told as a 'list' change. The host watches the
// folder: a poll that names the last round it followed through hears "nothing changed" without
// a listing, so an idle large folder costs next to nothing.
import { context } from '../context.js';
import * as host from '../host/commands.js';
import { t } from '../texts/texts.js';
import { dropNote, reloadOpen } from './actions.js';
import { mergedWith, takeMerged } from './conflict.js';
import { copyOf } from './copies.js';
import { fromFile } from './disk.js';
import { baseOf, missesOwn, reloaded, remember } from './merge.js';
import { changed, emit, keepNotice } from './events.js';
import { noteOfFile, removeNote } from './notes.js';
import { NOTE_MAX_BYTES, fits, keepListed, knownTooLarge, refusedSize, tooLargeNotice } from './oversize.js';
import { saveSettings, writeNote } from './save.js';
import { nameKey, titleOf } from './titles.js';
import { firstMet, NOT_UTF8 } from './unreadable.js';

const { state } = context;
let polling = false;

// A change the host's watch missed (a file reached through a link, a folder moved under it) is
// still found: every so many rounds, and when the window gains focus, the folder is listed.
const FULL_EVERY = 15;
// The last round followed through: its folder, the host's token for it, and the quiet rounds since.
let round = { dir: null, token: 0, quiet: 0 };

// The round a poll of `dir` names to the host; 0 asks for a listing.
const sinceOf = (last, dir, full) => (full || last.dir !== dir || last.quiet >= FULL_EVERY ? 0 : last.token);

// The listed entries by key; of two names that differ only in case, the later one wins.
const byKey = (listing) => new Map(listing.map((entry) => [nameKey(entry.name), entry]));

// What the poll knew of a note when its listing request went out.
export const seenOf = (note) => ({ file: note.file, mtime: note.mtime, saving: note.saving });

// A note that was being written then, is now, or was written or renamed since, may differ from
// what the listing shows: the listing says nothing about it.
export const isStale = (note, seen) =>
  !seen || Boolean(seen.saving || note.saving) || seen.file !== note.file || seen.mtime !== note.mtime;

// The poll's step for one note and its listed entry (undefined when not listed):
// skip (nothing to judge), keep (its file is gone but the note stays), drop (taken out),
// none (unchanged), conflict (changed outside and here), reload (read the file again).
export function decide(note, entry, { open, stale }) {
  if (!note.file || stale) return 'skip';
  if (!entry) return note.dirty || open ? 'keep' : 'drop';
  if (sameFile(note, entry)) return 'none';
  return note.dirty ? 'conflict' : 'reload';
}

// A file is as the note last saw it while its time (to the millisecond a file system may round
// to) and its size, where both are known, are. A time set back is a change too: a copy that
// keeps times, a restored backup, another machine's clock.
const sameSize = (note, entry) => entry.size === undefined || note.onDisk === undefined || entry.size === note.onDisk.size;
const sameFile = (note, entry) => Math.abs(entry.modified - (note.mtime ?? 0)) <= 1 && sameSize(note, entry);

// Another program may still be writing a file in place: a read can catch half of it under the
// same millisecond as the finished file. A file younger than this is read again at the next poll:
// the poll takes over a time just before the file's, and the next poll lists the folder whatever
// the host's watch says.
const SETTLE_MS = 2000;
function settledTime(run, modified) {
  if (Date.now() - modified >= SETTLE_MS) return modified;
  run.settled = false;
  return modified - 2;
}

// What an answered read does, given the note's text when the read went out: take over only the
// time (same text), the outside text, or neither when the note changed while it was read.
function readOutcome(note, sentText, text) {
  if (text === note.text) return 'same';
  return note.text === sentText && !note.dirty ? 'reload' : 'conflict';
}

// Listed files that no note stands for, in listing order; `known` holds keys.
const unknownEntries = (listing, lookup, known) =>
  listing.filter((entry) => lookup.get(nameKey(entry.name)) === entry && !known.has(nameKey(entry.name)));

// One poll: what it reads from and how it tells that the folder changed under it.
function pollOf(dir) {
  return {
    dir,
    here: () => context.notesDir === dir,
    changed: false,
    unreadable: [],
    // Cleared when the poll passed a note or a file over: the next one lists the folder again.
    settled: true,
    tooLarge: [],
  };
}

const listed = (note) => state.notes.includes(note);

// Changed here and outside: the write, guarded by what the page saw, keeps both versions. The
// time is taken over, so this change starts one write, not one a poll.
function conflict(note, modified) {
  note.mtime = modified;
  writeNote(note);
}

// What the page now knows of the file it just read.
// `versions`: how the note's versions go on with the file's text.
function takeFile(note, answer, run, versions = remember) {
  const { text, eol, onDisk } = fromFile(answer);
  Object.assign(note, { eol, onDisk, mtime: settledTime(run, answer.modified), versions: versions(note.versions, text) });
}

// An outside text that comes from a version before the note's last writes (the other side had
// not seen them) is merged in and written, so those writes stay in the note's file. Where both
// changed the same text, the outside one is taken as it is: writing this one back would start
// a round of copies with the other side, and it is in the copy that the other side's write, or
// its sync client, kept.
function takeOutside(note, answer, text, run) {
  const merged = missesOwn(note.versions ?? [], text) ? mergedWith(note, text) : null;
  if (merged !== null) {
    takeFile(note, answer, run);
    takeMerged(note, merged, text);
    run.changed = true;
    if (note.dirty) writeNote(note);
    return;
  }
  note.text = text;
  note.updated = answer.modified;
  takeFile(note, answer, run, reloaded);
  run.changed = true;
  if (note.id !== state.active) return;
  reloadOpen(text);
  emit('notice', t('extChanged', titleOf(text)));
}

// A file that cannot be read is passed over until a later poll; one that is no UTF-8 text or
// too large to open is named once, at the end of the poll. The listing's size tells most files
// too large before any read; the host refuses one that grew after it was listed.
async function readOrNull(run, name, { modified, size }) {
  if (size > NOTE_MAX_BYTES) {
    run.tooLarge.push({ name, modified, size });
    return null;
  }
  try {
    return await host.readNote(run.dir, name);
  } catch (error) {
    const bytes = refusedSize(error);
    if (bytes !== null) run.tooLarge.push({ name, modified, size: bytes });
    // A file that is no UTF-8 text stays so until it is written again, which the watch sees.
    if (error === NOT_UTF8) run.unreadable.push({ name, modified });
    else run.settled = false;
    return null;
  }
}

const refused = (run, name) => run.tooLarge.some((file) => file.name === name);

async function reload(note, entry, run) {
  const asked = note.file;
  const sentText = note.text;
  const answer = await readOrNull(run, asked, entry);
  if (!run.here() || !listed(note) || note.file !== asked) return;
  if (!answer) {
    // Grown too large outside: a note without changes leaves the page, its file untouched; one
    // with changes keeps them, and the next poll meets a file changed on both sides.
    if (refused(run, asked) && note.text === sentText && !note.dirty) {
      dropNote(note);
      run.changed = true;
    }
    return;
  }
  const { text } = fromFile(answer);
  const outcome = readOutcome(note, sentText, text);
  if (outcome === 'same') takeFile(note, answer, run);
  else if (outcome === 'conflict') conflict(note, answer.modified);
  else takeOutside(note, answer, text, run);
}

// A case-only rename outside: this file system tells the names apart, so the note follows the
// file's new name and its next write replaces that file instead of making a second one.
function followName(note, entry) {
  if (entry.name === note.file) return;
  note.file = entry.name;
  if (note.id === state.active) saveSettings();
}

const STEPS = {
  skip: () => {},
  keep: () => {},
  none: followName,
  drop: (note, entry, run) => {
    state.notes.splice(state.notes.indexOf(note), 1);
    run.changed = true;
  },
  conflict: (note, entry) => {
    followName(note, entry);
    conflict(note, entry.modified);
  },
  reload: (note, entry, run) => {
    followName(note, entry);
    return reload(note, entry, run);
  },
};

// A sync client's conflict copy of a note, or a note renamed on another machine (its title line
// edited there) while it changed here, is merged into the note; the file that is left over goes
// to the trash folder once the merged note is written. Where both changed the same text, the
// file stays a note of its own.
async function mergeFile(run, note, leftOver, merged, theirs) {
  takeMerged(note, merged, theirs);
  run.changed = true;
  if (note.dirty) await writeNote(note);
  if (note.failed || !run.here()) return;
  await removeNote({ file: leftOver });
}

const byName = (name) => state.notes.find((note) => note.file && nameKey(note.file) === nameKey(name));

// The note a new file is a renamed version of: its title differs (a copy keeps it), the note
// was renamed here lately, or its file went away or is being written (a rename there while it
// is typed into here), and the file descends from one of its versions: less than half of its
// words differ.
const RENAME_WINDOW_MS = 60_000;
function renamedNote(theirs, lookup) {
  const title = titleOf(theirs);
  const words = theirs.match(/\S+/g)?.length ?? 0;
  let best = null;
  for (const note of state.notes) {
    if (!note.file || note.saving || titleOf(note.text) === title) continue;
    const renamedHere = (note.versions ?? []).some((version) => titleOf(version.text) !== titleOf(note.text));
    const busyHere = !lookup.has(nameKey(note.file)) || Date.now() - (note.written ?? 0) < RENAME_WINDOW_MS;
    if (!renamedHere && !busyHere) continue;
    const base = baseOf(note.versions ?? [], theirs);
    if (base && base.cost * 2 < words && (!best || base.cost < best.cost)) best = { note, cost: base.cost };
  }
  return best?.note ?? null;
}

// Answers whether the file was merged into a note.
async function mergeRenamed(run, note, entry, answer) {
  const read = fromFile(answer);
  const merged = mergedWith(note, read.text);
  if (merged === null) return false;
  // The merged note keeps the file whose title it has.
  const adopt = titleOf(merged) === titleOf(read.text);
  const leftOver = adopt ? note.file : entry.name;
  if (adopt) {
    Object.assign(note, { file: answer.name, eol: read.eol, onDisk: read.onDisk, mtime: settledTime(run, answer.modified) });
    if (note.id === state.active) saveSettings();
  }
  await mergeFile(run, note, leftOver, merged, read.text);
  return true;
}

async function mergeCopy(run, note, entry) {
  const answer = await readOrNull(run, entry.name, entry);
  if (!answer || !run.here() || !listed(note)) return;
  const theirs = fromFile(answer).text;
  const merged = mergedWith(note, theirs);
  if (merged === null) addFile(run, answer);
  else await mergeFile(run, note, entry.name, merged, theirs);
}

function addFile(run, answer) {
  fits(answer.name);
  // A note may have been written under this name while it was read.
  if (byName(answer.name)) return;
  state.notes.push({ ...noteOfFile(answer), mtime: settledTime(run, answer.modified) });
  run.changed = true;
}

async function addNew(run, entry, lookup) {
  if (knownTooLarge(entry)) return;
  const answer = await readOrNull(run, entry.name, entry);
  if (!answer || !run.here()) return;
  const renamed = renamedNote(fromFile(answer).text, lookup);
  if (!renamed || !(await mergeRenamed(run, renamed, entry, answer))) addFile(run, answer);
}

// A conflict copy of a note that is being written now waits for the next poll.
function newFile(run, entry, lookup) {
  const original = copyOf(entry.name);
  const owner = original === null ? null : byName(original);
  if (!owner) return addNew(run, entry, lookup);
  if (owner.saving) {
    run.settled = false;
    return null;
  }
  return mergeCopy(run, owner, entry);
}

async function follow(run, full) {
  const seen = new Map(state.notes.map((note) => [note, seenOf(note)]));
  const { token, files: listing } = await host.listMeta(run.dir, sinceOf(round, run.dir, full));
  if (!listing) {
    round.quiet += 1;
    return;
  }
  round = { dir: null, token: 0, quiet: 0 };
  const lookup = byKey(listing);
  keepListed(new Set(lookup.keys()));
  const walked = [...state.notes];
  // The notes still in the page; only a wait for a read lets anything else change them.
  let present = new Set(walked);
  for (const note of walked) {
    if (!run.here()) return;
    if (!present.has(note)) continue;
    const entry = note.file ? lookup.get(nameKey(note.file)) : undefined;
    const stale = isStale(note, seen.get(note));
    if (stale) run.settled = false;
    const step = decide(note, entry, { open: note.id === state.active, stale });
    const read = STEPS[step](note, entry, run);
    if (read) {
      await read;
      present = new Set(state.notes);
    }
  }
  // Names the poll knew when it asked count as known too: a note renamed meanwhile is no new file.
  const known = new Set(
    [...seen.values(), ...state.notes].filter((note) => note.file).map((note) => nameKey(note.file)),
  );
  for (const entry of unknownEntries(listing, lookup, known)) {
    if (!run.here()) return;
    await newFile(run, entry, lookup);
  }
  if (!run.here()) return;
  if (run.changed) changed('list', { list: 'now' });
  const files = run.unreadable.filter((file) => firstMet(file.name, file.modified)).map((file) => `${file.name}.calc`);
  if (files.length) keepNotice(t('notUtf8', files.join(', ')));
  const tooLarge = tooLargeNotice(run.tooLarge);
  if (tooLarge) keepNotice(tooLarge);
  if (run.settled) round = { dir: run.dir, token, quiet: 0 };
}

// `full` lists the folder whatever the host's watch says.
export async function poll({ full = false } = {}) {
  if (polling) return;
  polling = true;
  try {
    await follow(pollOf(context.notesDir), full);
  } catch {
    // A folder out of reach for a while only delays the sync: the next poll starts afresh.
  } finally {
    polling = false;
  }
}
