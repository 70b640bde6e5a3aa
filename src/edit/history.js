// The editor's own undo history: whole texts with the selection before and after each step.
// Typing merges into one step while each change follows the last within MERGE_MS.
const MERGE_MS = 1000;
export const MAX_STEPS = 400;

export function createHistory(now = Date.now) {
  const h = {
    hist: [],
    hi: -1,
    lastT: 0,
    reset(text, sel) {
      h.hist = [{ text, s: sel.s, e: sel.e, before: { ...sel }, kind: 'init' }];
      h.hi = 0;
      h.lastT = 0;
    },
    record(kind, before, text, sel) {
      const entry = { text, s: sel.s, e: sel.e, before: { ...before }, kind };
      const t = now();
      const top = h.hist[h.hi];
      if (kind === 'typing' && h.hi > 0 && top.kind === 'typing' && t - h.lastT < MERGE_MS) {
        entry.before = top.before;
        h.hist[h.hi] = entry;
      } else {
        h.hist.length = h.hi + 1;
        h.hist.push(entry);
        if (h.hist.length > MAX_STEPS) h.hist.shift();
        h.hi = h.hist.length - 1;
      }
      h.lastT = t;
    },
    // The text and selection to put back, or null when there is nothing to undo.
    undo() {
      if (h.hi <= 0) return null;
      const { before } = h.hist[h.hi];
      h.hi--;
      h.lastT = 0;
      return { text: h.hist[h.hi].text, s: before.s, e: before.e };
    },
    redo() {
      if (h.hi >= h.hist.length - 1) return null;
      h.hi++;
      h.lastT = 0;
      const { text, s, e } = h.hist[h.hi];
      return { text, s, e };
    },
    canUndo: () => h.hi > 0,
    canRedo: () => h.hi < h.hist.length - 1,
  };
  return h;
}
