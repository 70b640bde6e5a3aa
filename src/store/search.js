// The note list's search and labels: which notes a search finds, the line shown under a hit's
// title, the date label and the list's order. Terms come lower-cased and without blanks.
import { clockText, dayText } from '../engine/rates.js';
import { I18N } from '../texts/texts.js';

// A snippet starts this many characters before its first hit and is at most this long.
const SNIP_LEAD = 18;
const SNIP_LEN = 90;

// The words of a search, lower-cased.
export const termsOf = (q) => q.trim().toLowerCase().split(/\s+/).filter(Boolean);

const inLang = (table, lang) => (Object.hasOwn(table, lang) ? table[lang] : table.de);

// A note matches when its text holds every term, anywhere, in any order.
export function matches(note, terms) {
  if (!terms.length) return true;
  const low = note.text.toLowerCase();
  return terms.every((term) => low.includes(term));
}

// The earliest occurrence of any term in the lower-cased `low`, a tie going to the earlier term:
// { at, len }, or null when no term occurs.
export function firstHit(low, terms) {
  let best = null;
  for (const term of terms) {
    const at = low.indexOf(term);
    if (at >= 0 && (best === null || at < best.at)) best = { at, len: term.length };
  }
  return best;
}

// The part of the first line after the title line that holds a term, cut around the first hit.
export function snippet(text, terms) {
  if (!terms.length) return '';
  const line = text
    .split('\n')
    .slice(1)
    .find((candidate) => firstHit(candidate.toLowerCase(), terms));
  if (line === undefined) return '';
  const trimmed = line.trim();
  // Terms hold no blanks, so the hit in the trimmed line is the first hit less the leading blanks.
  const hit = firstHit(line.toLowerCase(), terms).at - (line.length - line.trimStart().length);
  const start = Math.max(0, hit - SNIP_LEAD);
  return (start > 0 ? '…' : '') + trimmed.slice(start, start + SNIP_LEN);
}

// The date label of a note changed at `ms`: the time for today, else the date, in local time.
export function when(ms, now, lang) {
  const day = new Date(ms);
  const today = new Date(now);
  const sameDay =
    day.getFullYear() === today.getFullYear() &&
    day.getMonth() === today.getMonth() &&
    day.getDate() === today.getDate();
  if (sameDay) return `${inLang(I18N, lang).today}${clockText(day, ':')}`;
  return dayText(day, lang);
}

// Newest first; notes changed at the same time keep their order (the sort is stable).
export function sortedNotes(notes) {
  return [...notes].sort((a, b) => b.updated - a.updated);
}
