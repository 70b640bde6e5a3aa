// The heights of a note's lines, drawn or not: the sheet's font is monospace, so a line's rows
// follow from its length and the column's width in characters; lines that were drawn keep the
// height they were measured at until their text or the width changes.
import { countAtMost, spliced } from '../engine/index.js';

// Rows of `raw` wrapped as `white-space: pre-wrap` with `overflow-wrap: break-word` wraps it in
// `cols` characters a row, the rows after the first `indent` characters narrower (a hanging
// list item). Breaks come after spaces; spaces at a row's end hang over it; a word longer than
// a row is broken anywhere.
export function rowsOf(raw, cols, indent = 0) {
  const text = raw.includes('\t') ? raw.replace(/\t/g, '    ') : raw;
  if (text.length <= cols || cols < 1) return 1;
  const rest = Math.max(1, cols - indent);
  let rows = 1;
  let at = 0;
  let cap = cols;
  while (text.length - at > cap) {
    let end = at + cap;
    if (text[end] === ' ') {
      while (text[end] === ' ') end++;
    } else {
      let k = end;
      while (k > at && text[k - 1] !== ' ') k--;
      if (k > at) end = k;
    }
    if (end >= text.length) break;
    rows++;
    at = end;
    cap = rest;
  }
  return rows;
}

// Every line's height with the sums over them kept up to date from the first change on.
export class HeightMap {
  constructor() {
    this.h = [];
    this.tops = new Float64Array(1);
    this.from = 0;
  }

  get length() {
    return this.h.length;
  }

  // `count` heights from `at` replaced by `heights`.
  splice(at, count, heights) {
    if (count || heights.length) this.h = spliced(this.h, at, at + count, heights);
    this.from = Math.min(this.from, at);
  }

  set(i, height) {
    if (this.h[i] === height) return;
    this.h[i] = height;
    this.from = Math.min(this.from, i);
  }

  get(i) {
    return this.h[i];
  }

  sums() {
    const n = this.h.length;
    if (this.tops.length !== n + 1) {
      const tops = new Float64Array(n + 1);
      tops.set(this.tops.subarray(0, Math.min(this.from + 1, n + 1, this.tops.length)));
      this.tops = tops;
    }
    const { tops, h } = this;
    for (let i = this.from; i < n; i++) tops[i + 1] = tops[i] + h[i];
    this.from = n;
    return tops;
  }

  // The top of line `i` (the total height for `i` = length).
  top(i) {
    return this.sums()[i];
  }

  total() {
    return this.top(this.h.length);
  }

  // The line that holds height `y`, the first or the last one beyond the ends.
  lineAt(y) {
    return Math.max(0, countAtMost(this.sums(), y, this.h.length) - 1);
  }
}
