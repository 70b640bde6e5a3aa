// The editor's own undo history: each step holds the changes it made to the text (with what they
// removed) and the selection before and after it, never the whole text. It keeps at most
// MAX_STEPS steps and MAX_BYTES of changed text, dropping the oldest steps first; the newest is
// always kept. Typing merges into one step while each change follows the last within MERGE_MS.
import { compose, inverseAll } from './changes.js';

const MERGE_MS = 1000;
export const MAX_STEPS = 400;
export const MAX_BYTES = 4 * 1024 * 1024;

// What a change holds in memory: two bytes a UTF-16 unit, and a little for the object.
const CHANGE_BYTES = 64;
const bytesOf = (changes) => changes.reduce((n, c) => n + CHANGE_BYTES + 2 * (c.insert.length + c.removed.length), 0);

// A slice of the note's text may keep the whole text it was cut from alive; the history keeps
// copies of its own of the long ones.
const OWN_FROM = 256;
const own = (s) => (s.length < OWN_FROM ? s : JSON.parse(JSON.stringify(s)));
const owned = (c) => ({ from: c.from, to: c.to, insert: own(c.insert), removed: own(c.removed) });

export function createHistory(now = Date.now, { maxSteps = MAX_STEPS, maxBytes = MAX_BYTES } = {}) {
  const h = {
    hist: [],
    hi: -1,
    lastT: 0,
    bytes: 0,
    reset(sel) {
      h.hist = [{ changes: [], s: sel.s, e: sel.e, before: { ...sel }, kind: 'init', bytes: 0 }];
      h.hi = 0;
      h.lastT = 0;
      h.bytes = 0;
    },
    // A step of `kind` made at the selection `before`: `changes` applied in order, then `sel`.
    record(kind, before, changes, sel) {
      const t = now();
      const top = h.hist[h.hi];
      if (kind === 'typing' && h.hi > 0 && top.kind === 'typing' && t - h.lastT < MERGE_MS) {
        merge(top, changes, sel);
        bound();
      } else {
        for (const dropped of h.hist.splice(h.hi + 1)) h.bytes -= dropped.bytes;
        const kept = changes.map(owned);
        const entry = { changes: kept, s: sel.s, e: sel.e, before: { ...before }, kind, bytes: bytesOf(kept) };
        h.hist.push(entry);
        h.bytes += entry.bytes;
        h.hi = h.hist.length - 1;
        bound();
      }
      h.lastT = t;
    },
    // The changes and the selection to put back, or null when there is nothing to undo.
    undo() {
      if (h.hi <= 0) return null;
      const { before, changes } = h.hist[h.hi];
      h.hi--;
      h.lastT = 0;
      return { changes: inverseAll(changes), s: before.s, e: before.e };
    },
    redo() {
      if (h.hi >= h.hist.length - 1) return null;
      h.hi++;
      h.lastT = 0;
      const { changes, s, e } = h.hist[h.hi];
      return { changes, s, e };
    },
    canUndo: () => h.hi > 0,
    canRedo: () => h.hi < h.hist.length - 1,
  };

  // Typing that goes on where the step's last change ended joins that change.
  function merge(top, changes, sel) {
    h.bytes -= top.bytes;
    for (const c of changes) {
      const joined = top.changes.length ? compose(top.changes[top.changes.length - 1], c) : null;
      if (joined) top.changes[top.changes.length - 1] = owned(joined);
      else top.changes.push(owned(c));
    }
    top.bytes = bytesOf(top.changes);
    h.bytes += top.bytes;
    top.s = sel.s;
    top.e = sel.e;
  }

  // The oldest steps go while there are too many or they hold too much; the first entry stays
  // as the base the oldest kept step is undone to.
  function bound() {
    while (h.hist.length > 2 && (h.hist.length > maxSteps || h.bytes > maxBytes)) {
      const [dropped] = h.hist.splice(1, 1);
      h.bytes -= dropped.bytes;
      h.hi--;
    }
  }
  return h;
}
