// Changes of a note's text as data: `{from, to, insert}` replaces the characters from..to by
// `insert`; `removed` is what stood there, so the change can be taken back. A list of changes
// applies one after the other, each to the text the one before made.
import { changedSpan } from '../engine/index.js';

export const applyChange = (text, c) => text.slice(0, c.from) + c.insert + text.slice(c.to);

export const applyChanges = (text, changes) => changes.reduce(applyChange, text);

// The change `{from, to, insert}` of `text` with what it removes.
export const withRemoved = (text, { from, to, insert }) => ({ from, to, insert, removed: text.slice(from, to) });

// The change that takes `c` back.
export const inverse = (c) => ({ from: c.from, to: c.from + c.insert.length, insert: c.removed, removed: c.insert });

// The changes that take a list back, in the order they apply.
export const inverseAll = (changes) => changes.map(inverse).reverse();

// What a list of changes reaches: the characters `from` to `to` of the first text are the
// `length` characters from `from` of the last; null for no changes.
export function spanOf(changes) {
  let span = null;
  for (const c of changes) {
    const grown = c.insert.length - (c.to - c.from);
    if (!span) {
      span = { from: c.from, to: c.to, length: c.insert.length };
      continue;
    }
    const end = span.from + span.length;
    const from = Math.min(span.from, c.from);
    span = {
      from,
      to: span.to + Math.max(0, c.to - end),
      length: Math.max(end, c.to) + grown - from,
    };
  }
  return span;
}

// One change doing what `p` and then `c` do, when `c` touches or overlaps what `p` inserted;
// else null.
export function compose(p, c) {
  const end = p.from + p.insert.length;
  if (c.from > end || c.to < p.from) return null;
  const from = Math.min(p.from, c.from);
  const insert =
    (c.from > p.from ? p.insert.slice(0, c.from - p.from) : '') + c.insert + (c.to < end ? p.insert.slice(c.to - p.from) : '');
  const removed =
    (c.from < p.from ? c.removed.slice(0, p.from - c.from) : '') + p.removed + (c.to > end ? c.removed.slice(end - c.from) : '');
  return { from, to: from + removed.length, insert, removed };
}

// The change that makes `b` of `a`, found by comparing them: for a text read back whole.
export function changeBetween(a, b) {
  const { from, to } = changedSpan(a, b);
  return withRemoved(a, { from, to: a.length - (b.length - to), insert: b.slice(from, to) });
}
