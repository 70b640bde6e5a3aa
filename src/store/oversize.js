// Note files too large for the page. The host answers their size instead of their text and
// refuses to read them, so they never become notes: nothing here shows, searches, converts or
// writes them, and each stays on disk as it is. The user is told once while a file stays too large.
import { context } from '../context.js';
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

const encoder = new TextEncoder();

// Whether `text` would make a note file the host no longer reads. A UTF-16 unit takes one to
// three bytes, so only a text near the limit is measured.
export function tooLargeForNote(text) {
  if (text.length * 3 <= NOTE_MAX_BYTES) return false;
  return text.length > NOTE_MAX_BYTES || encoder.encode(text).length > NOTE_MAX_BYTES;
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
