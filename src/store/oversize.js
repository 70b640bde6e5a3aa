// Note files too large for the page. The host answers their size instead of their text and
// refuses to read them, so they never become notes: nothing here shows, searches, converts or
// writes them, and each stays on disk as it is. The user is told once while a file stays too large.
import { context } from '../context.js';
import { changedSpan } from '../engine/index.js';
import { t } from '../texts/texts.js';
import { nameKey } from './titles.js';

// The largest note file the host reads, in bytes; it holds to the same figure.
export const NOTE_MAX_BYTES = 4_000_000;

// The host's refusal of a read: "too large: {bytes}".
const REFUSED_RE = /^too large: (\d+)$/;

// The file's size in bytes when `error` is that refusal, else null.
export function refusedSize(error) {
  const match = REFUSED_RE.exec(String(error));
  return match ? Number(match[1]) : null;
}

// The bytes `text.slice(a, b)` takes in a note file whose line end takes `eol` bytes. Half a
// surrogate pair goes to the host as U+FFFD, three bytes.
function fileBytes(text, a, b, eol) {
  let bytes = 0;
  for (let i = a; i < b; i++) {
    const c = text.charCodeAt(i);
    if (c === 10) bytes += eol;
    else if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (isHigh(c) && i + 1 < b && isLow(text.charCodeAt(i + 1))) {
      bytes += 4;
      i++;
    } else bytes += 3;
  }
  return bytes;
}

const isHigh = (c) => c >= 0xd800 && c <= 0xdbff;
const isLow = (c) => c >= 0xdc00 && c <= 0xdfff;
const pairs = (text, i) => i > 0 && i < text.length && isLow(text.charCodeAt(i)) && isHigh(text.charCodeAt(i - 1));

// The last text measured and its size, so that the next edit of it counts only what it changed.
let measured = { text: null, eol: 1, bytes: 0 };

const sizeOf = (text, eol) =>
  measured.text === text && measured.eol === eol ? measured.bytes : fileBytes(text, 0, text.length, eol);

// The size of `after`, made from that of `before` and the span the edit changed, widened so that
// it never splits a surrogate pair.
function sizeAfter(before, bytes, after, eol) {
  let { from, to } = changedSpan(before, after);
  let end = before.length - (after.length - to);
  if (pairs(before, from) || pairs(after, from)) from -= 1;
  if (pairs(before, end) || pairs(after, to)) {
    to += 1;
    end += 1;
  }
  return bytes - fileBytes(before, from, end, eol) + fileBytes(after, from, to, eol);
}

// Whether an edit from `before` to `after` makes a note file the host no longer reads, its line
// ends `eol`. An edit that does not grow the file always goes through. A UTF-16 unit takes at
// most three bytes, so only a text near the limit is measured, and then only what the edit
// changed.
export function tooLargeAfter(before, after, eol = '\n') {
  if (after.length * 3 <= NOTE_MAX_BYTES) return false;
  const size = eol.length;
  const was = sizeOf(before, size);
  const bytes = sizeAfter(before, was, after, size);
  const refused = bytes > NOTE_MAX_BYTES && bytes > was;
  measured = refused ? { text: before, eol: size, bytes: was } : { text: after, eol: size, bytes };
  return refused;
}

// A listing's entry for such a file has a size and no text.
export const isTooLarge = (file) => typeof file.text !== 'string';

// "51,4 MB" / "51.4 MB": megabytes as file managers count them.
export const sizeText = (bytes, lang = context.lang) =>
  `${new Intl.NumberFormat(lang === 'en' ? 'en-US' : 'de-DE', {
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
  }).format(bytes / 1e6)} MB`;

// The files of the notes folder known too large, by lower-cased name: { modified }.
const known = new Map();

export function forgetAll() {
  known.clear();
}

// Whether a listed entry is a file already known too large, in the same version.
export const knownTooLarge = (entry) => known.get(nameKey(entry.name))?.modified === entry.modified;

// Records too large files ({name, modified, size}); answers the notice for those not told of yet,
// or null.
export function tooLargeNotice(files) {
  const fresh = files.filter((file) => !known.has(nameKey(file.name)));
  for (const file of files) known.set(nameKey(file.name), { modified: file.modified });
  if (!fresh.length) return null;
  return t('tooLarge', fresh.map((file) => `${file.name}.calc (${sizeText(file.size)})`).join(', '));
}

// A file that read again (it shrank) or left the folder is told of anew when it is too large
// once more. `listed` holds the keys of the folder's listing.
export function fits(name) {
  known.delete(nameKey(name));
}

export function keepListed(listed) {
  for (const key of known.keys()) if (!listed.has(key)) known.delete(key);
}
