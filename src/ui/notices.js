// How long a notice stays, and the notices about the program's own state that stay reachable
// in the status line once their box has hidden.

// A short notice's time, then a reading time by length (about 200 words a minute), up to a
// ceiling that even a long notice need not exceed.
const SHOW_MS = 2000;
const PER_CHAR_MS = 60;
const MAX_MS = 12000;

export const noticeMs = (text) => Math.min(MAX_MS, SHOW_MS + PER_CHAR_MS * [...String(text)].length);

// The kept notices, oldest first: a repeated one moves to the end, the oldest go beyond `KEPT_MAX`.
const KEPT_MAX = 5;

export const keptAfter = (kept, text) => [...kept.filter((old) => old !== text), text].slice(-KEPT_MAX);
