// Lists as plain text: Enter continues or ends them, check boxes tick, Tab indents, and numbered
// lists count up by one. Each operation returns an edit {a, b, str, cs, ce}: replace a..b by str,
// then select cs..ce.
import { LIST_RE } from '../engine/index.js';
import { lineAt } from './lines.js';

const BLANK = /^\s*$/;
const NUMBERED = /^(\s*)(\d+)[.)]\s/;
// Any numbered item anywhere in a text, so a text without one skips the walk.
const ANY_NUMBERED = /^[^\S\n]*\d+[.)][^\S\n]/m;
const INDENT = /^\s*/;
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

// The renumbering changes of a note's lines: counters per indentation width of the lists open there.
export function computeRenumber(lines) {
  const counters = new Map();
  const changes = [];
  lines.forEach((line, i) => {
    if (BLANK.test(line)) {
      counters.clear();
      return;
    }
    const item = NUMBERED.exec(line);
    const width = item ? item[1].length : INDENT.exec(line)[0].length;
    for (const w of counters.keys()) if (w > width) counters.delete(w);
    if (!item) {
      counters.delete(width);
      return;
    }
    const n = BigInt(item[2]);
    const open = counters.get(width);
    const nested = open === undefined && [...counters.keys()].some((w) => w < width);
    const want = open !== undefined ? open + 1n : nested ? 1n : n;
    counters.set(width, want);
    if (want !== n) changes.push({ line: i, start: width, end: width + item[2].length, text: String(want) });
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
