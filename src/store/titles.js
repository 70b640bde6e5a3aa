// A note's title, the file name the page asks the host for, and the name of a text export.
import { LIST_RE } from '../engine/index.js';
import { t } from '../texts/texts.js';

const TITLE_MAX = 60;
const FORBIDDEN_RUN = /[\\/:*?"<>|]+/g;
const isHighSurrogate = (code) => code >= 0xd800 && code <= 0xdbff;

// Cuts at `max` UTF-16 units, a little earlier where the cut would split a surrogate pair.
function cut(text, max) {
  if (text.length <= max) return text;
  return text.slice(0, isHighSurrogate(text.charCodeAt(max - 1)) ? max - 1 : max);
}

// The first line that is neither blank nor a comment, found without splitting the whole note.
function titleLine(text) {
  for (let from = 0; ; ) {
    const end = text.indexOf('\n', from);
    const line = end < 0 ? text.slice(from) : text.slice(from, end);
    if (/\S/.test(line) && !/^\s*\/\//.test(line)) return line;
    if (end < 0) return undefined;
    from = end + 1;
  }
}

export function titleOf(text) {
  const line = titleLine(text);
  if (line === undefined) return t('newNote');
  const body = line.replace(/^\s*#*\s*/, '');
  return cut(body.slice(LIST_RE.exec(body)[0].length).trim(), TITLE_MAX) || t('newNote');
}

// The title is never empty and a run becomes "-", so the name is never empty either.
export function fileTitle(note) {
  return titleOf(note.text).replace(FORBIDDEN_RUN, '-').trim();
}

// Two names stand for one note when they differ only in letter case or in how their letters are
// composed (a sync client from another system may write "Übersicht" decomposed).
export const nameKey = (name) => name.normalize('NFC').toLowerCase();

// `ext`: the text export's unless given (a PDF's name is given without, the print dialog adds it).
export function exportName(title, suffix, ext = '.txt') {
  return `${title.replace(FORBIDDEN_RUN, '').trim() || t('noteFallback')}${suffix}${ext}`;
}

// The titles that more than one note has: their rows show the file names too. `titleFor` may
// answer a title kept from before.
export function sharedTitles(notes, titleFor = (note) => titleOf(note.text)) {
  const seen = new Set();
  const shared = new Set();
  for (const note of notes) {
    const title = titleFor(note);
    if (seen.has(title)) shared.add(title);
    seen.add(title);
  }
  return shared;
}
