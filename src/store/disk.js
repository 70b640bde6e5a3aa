// A note file as the disk holds it: its own line ends, and what the page last read or wrote of
// it (time, size and content): a write sends time, size and a hash of the content, so that it
// never replaces a version it has not seen.
import { lf } from './export.js';
import { fnv1a } from './hash.js';

const encoder = new TextEncoder();
const END_RE = /\r\n?|\n/;

// The first line end of the file is its form; a file without one takes "\n".
const eolOf = (raw) => END_RE.exec(raw)?.[0] ?? '\n';

// The text is kept so that a file whose time moved on while its content stayed is no conflict.
export const diskState = (raw, modified) => ({ modified, size: encoder.encode(raw).length, text: raw });

// What a guarded write sends of it.
export const expectedOf = (onDisk) =>
  onDisk ? { modified: onDisk.modified, size: onDisk.size, hash: fnv1a(onDisk.text) } : null;

// An answered NoteFile as the note takes it: lines split at CR, LF or CRLF.
export const fromFile = (file) => ({
  text: lf(file.text),
  eol: eolOf(file.text),
  onDisk: diskState(file.text, file.modified),
});

// The bytes to write: the note's lines with its file's line ends.
export const toFile = (note, text) => (note.eol && note.eol !== '\n' ? text.replaceAll('\n', note.eol) : text);
