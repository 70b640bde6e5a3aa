// Lists as plain text: Enter continues or ends them, check boxes tick, Tab indents, and numbered
// lists count up by one. Each operation returns an edit {a, b, str, cs, ce}: replace a..b by str,
// then select cs..ce.
import { LIST_RE } from '../engine/index.js';
import { lineAt } from './lines.js';

const BLANK = /^\s*$/;
// Any numbered item anywhere in a text, so a text without one skips the walk.
const ANY_NUMBERED = /^[^\S\n]*\d+[.)][^\S\n]/m;
const TAB = '  ';
const BOX = '[ ] ';

// What the marker at the start of `line` holds; `len` includes the white space after it.
export function markerOf(line) {
  const [all, indent, bullet, num, delim, box] = LIST_RE.exec(line);
  return { len: all.length, indent, bullet, num, delim, box, item: Boolean(bullet || num || box) };
}

function nextMarker(m) {
  const lead = m.bullet ? `${m.bullet} ` : m.num ? `${BigInt(m.num) + 1n}${m.delim} ` : '';
  return m.indent + lead + (m.box ? BOX : '');
}

const replace = (a, b, str, cs = a + str.length, ce = cs) => ({ a, b, str, cs, ce });

export function enterEdit(text, s, e, plain) {
  if (!plain && s === e) {
    const { ls, le, line, col } = lineAt(text, s);
    const m = markerOf(line);
    if (m.item && col >= m.len) {
      if (BLANK.test(line.slice(m.len))) return replace(ls, le, '');
      return replace(s, s, `\n${nextMarker(m)}`);
    }
  }
  return replace(s, e, '\n');
}

export function toggleEdit(text, s, e) {
  const { ls, line } = lineAt(text, s);
  const m = markerOf(line);
  if (m.box) {
    const at = ls + line.indexOf('[', m.indent.length) + 1;
    const ticked = text[at] === 'x' || text[at] === 'X';
    return replace(at, at + 1, ticked ? ' ' : 'x', s, e);
  }
  const at = ls + m.len;
  return replace(at, at, BOX, s + BOX.length, e + BOX.length);
}

// Whether a click at `col` of `line` hits its check box: from the "[" to just after the "]".
export function hitsBox(line, col) {
  const m = markerOf(line);
  if (!m.box) return false;
  const at = line.indexOf('[', m.indent.length);
  return col >= at && col <= at + 3;
}

const OUTDENT = [TAB, ' ', '\t'];

// Tab indents a list line by two blanks, else types two blanks; Shift+Tab takes back up to two
// leading blanks or one tab. Null when there is nothing to take back.
export function tabEdit(text, s, e, shift) {
  const { ls, line } = lineAt(text, s);
  if (shift) {
    const lead = OUTDENT.find((p) => line.startsWith(p));
    if (!lead) return null;
    const n = lead.length;
    return replace(ls, ls + n, '', Math.max(ls, s - n), Math.max(ls, e - n));
  }
  if (markerOf(line).item) return replace(ls, ls, TAB, s + TAB.length, e + TAB.length);
  return replace(s, e, TAB);
}

// A line's indentation and, for a numbered item, its digits.
const LEAD = /^(\s*)(?:(\d+)[.)]\s)?/;

// The renumbering changes of a note's lines. The lists open at a line form a stack of counters,
// one per indentation width, the deepest on top.
export function computeRenumber(lines) {
  const open = [];
  const changes = [];
  lines.forEach((line, i) => {
    const [, indent, digits] = LEAD.exec(line);
    const width = indent.length;
    if (width === line.length) {
      open.length = 0;
      return;
    }
    while (open.length && open[open.length - 1].width > width) open.pop();
    const top = open[open.length - 1];
    const here = top?.width === width ? top : null;
    if (digits === undefined) {
      if (here) open.pop();
      return;
    }
    const n = BigInt(digits);
    // A list that is not nested keeps the number it starts with; a nested one starts at 1.
    const want = here ? here.n + 1n : top ? 1n : n;
    if (here) here.n = want;
    else open.push({ width, n: want });
    if (want !== n) changes.push({ line: i, start: width, end: width + digits.length, text: String(want) });
  });
  return changes;
}

// Applies the renumbering to a text and shifts the selection ends that stand after a change.
export function renumber(nt, s, e) {
  if (!ANY_NUMBERED.test(nt)) return { text: nt, s, e };
  const lines = nt.split('\n');
  const changes = computeRenumber(lines);
  if (!changes.length) return { text: nt, s, e };
  const parts = [];
  let lineStart = 0;
  let line = 0;
  let from = 0;
  let ds = 0;
  let de = 0;
  for (const c of changes) {
    for (; line < c.line; line++) lineStart += lines[line].length + 1;
    const a = lineStart + c.start;
    const b = lineStart + c.end;
    parts.push(nt.slice(from, a), c.text);
    from = b;
    const diff = c.text.length - (c.end - c.start);
    if (b <= s) ds += diff;
    if (b <= e) de += diff;
  }
  parts.push(nt.slice(from));
  return { text: parts.join(''), s: s + ds, e: e + de };
}
