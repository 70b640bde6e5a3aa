// The note list as data: which notes it shows in which order, the hits line, each row's labels,
// and which rows a scrolled window holds: the only ones drawn.
import { sortedNotes, termsOf, snippet, when } from '../store/search.js';
import { sharedTitles, titleOf } from '../store/titles.js';
import { t } from '../texts/texts.js';
import { markHTML } from '../view/highlight.js';

// A note's title and lower-cased text, kept while its text and the language stay, so a search
// key or a refresh over thousands of notes reads each note once.
const memo = new WeakMap();

function factsOf(note, lang) {
  let facts = memo.get(note);
  if (!facts || facts.text !== note.text || facts.lang !== lang) {
    facts = { text: note.text, lang, title: titleOf(note.text), low: null };
    memo.set(note, facts);
  }
  return facts;
}

function lowOf(note, lang) {
  const facts = factsOf(note, lang);
  facts.low ??= note.text.toLowerCase();
  return facts.low;
}

// The list for a search `query`: the matching notes newest first (equal times keep the store's
// order), the hits line, and the titles more than one note has (their rows show the file names).
export function listOf(notes, query, active, lang) {
  const terms = termsOf(query);
  const shared = sharedTitles(notes, (note) => factsOf(note, lang).title);
  const shown = sortedNotes(notes.filter((note) => terms.every((term) => lowOf(note, lang).includes(term))));
  const counted = shown.length ? t('hits', shown.length, notes.length) : t('noHits');
  return { terms, shown, shared, active, lang, hits: terms.length ? counted : '' };
}

// Whether the row of `note` shows its file name: another note has its title.
export const showsFile = (list, note) => Boolean(note.file) && list.shared.has(factsOf(note, list.lang).title);

// The labels of the row of `note`: title and snippet as markup with the search words marked
// (the note's text escaped), the plain title that names its buttons, the file name where the
// title is shared, the date label.
export function rowOf(list, note, now) {
  const { terms, active, lang } = list;
  const { title } = factsOf(note, lang);
  return {
    id: note.id,
    title: markHTML(title, terms),
    name: title,
    file: showsFile(list, note) ? `${note.file}.calc` : null,
    snippet: markHTML(snippet(note.text, terms), terms),
    date: when(note.updated, now, lang),
    on: note.id === active,
  };
}

// The rows from `top` to `top + height` of a list whose rows are `heights` tall, and `margin`
// beyond both ends: rows `from` to `to` (exclusive), with `before` and `after` the heights of
// the rows left out above and below.
export function windowOf(heights, top, height, margin) {
  const start = top - margin;
  const end = top + height + margin;
  let y = 0;
  let from = 0;
  while (from < heights.length && y + heights[from] <= start) y += heights[from++];
  const before = y;
  let to = from;
  while (to < heights.length && y < end) y += heights[to++];
  let after = 0;
  for (let i = to; i < heights.length; i++) after += heights[i];
  return { from, to, before, after };
}
