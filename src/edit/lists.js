// Lists as plain text: Enter continues or ends them, check boxes tick, Tab indents, and numbered
// lists count up by one. Each operation returns an edit {a, b, str, cs, ce}: replace a..b by str,
// then select cs..ce.
import { LIST_RE } from '../engine/index.js';
import { lineAt } from './lines.js';

const BLANK = /^\s*$/;
const TAB = '  ';
const BOX = '[ ] ';

// What the marker at the start of `line` holds; `len` includes the white space after it.
function markerOf(line) {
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

// A line's indentation and, for a numbered item, its digits, read at a line's start.
const LEAD = /([^\S\n]*)(?:(\d+)[.)][^\S\n])?/y;
// Where a numbered item may stand: the walk jumps there while no list is open.
const ITEM = /^[^\S\n]*\d+[.)][^\S\n]/gm;

// The next line start at or after `pos` that holds a numbered item, up to the line that holds
// `stop`, or -1. A match after some other line terminator is no line start here.
function nextItem(text, pos, stop) {
  const end = text.indexOf('\n', stop);
  const hay = end === -1 ? text : text.slice(0, end);
  ITEM.lastIndex = pos;
  for (let m = ITEM.exec(hay); m; m = ITEM.exec(hay)) {
    if (m.index === 0 || text[m.index - 1] === '\n') return m.index;
    ITEM.lastIndex = m.index + 1;
  }
  return -1;
}

// The start of the line after the last blank line before offset `pos`, or 0: no list is open
// there, so a walk from there finds what a walk from the text's start finds after it.
function quietStart(text, pos) {
  let end = text.lastIndexOf('\n', pos - 1);
  while (end > 0) {
    const start = text.lastIndexOf('\n', end - 1) + 1;
    if (/^[^\S\n]*$/.test(text.slice(start, end))) return end + 1;
    end = start - 1;
  }
  return 0;
}

// The renumbering changes of a text, each with `from`, the offset of its line. The lists open at
// a line form a stack of counters, one per indentation width, the deepest on top; lines that meet
// no open list change nothing and are passed over. The walk goes from offset `start` (a line
// start where no list is open) and ends once no list is open after offset `stop`.
function changesIn(text, start = 0, stop = text.length) {
  const open = [];
  const changes = [];
  let pos = start;
  let line = 0;
  for (;;) {
    if (!open.length) {
      if (pos > stop) return changes;
      const at = nextItem(text, pos, stop);
      if (at === -1) return changes;
      for (let nl = text.indexOf('\n', pos); nl !== -1 && nl < at; nl = text.indexOf('\n', nl + 1)) line++;
      pos = at;
    }
    const nl = text.indexOf('\n', pos);
    const end = nl === -1 ? text.length : nl;
    LEAD.lastIndex = pos;
    const [, indent, digits] = LEAD.exec(text);
    const width = indent.length;
    if (pos + width === end) open.length = 0;
    else {
      while (open.length && open[open.length - 1].width > width) open.pop();
      const top = open[open.length - 1];
      const here = top?.width === width ? top : null;
      if (digits === undefined) {
        if (here) open.pop();
      } else {
        const n = BigInt(digits);
        // A list that is not nested keeps the number it starts with; a nested one starts at 1.
        const want = here ? here.n + 1n : top ? 1n : n;
        if (here) here.n = want;
        else open.push({ width, n: want });
        if (want !== n) changes.push({ line, start: width, end: width + digits.length, text: String(want), from: pos });
      }
    }
    if (nl === -1) return changes;
    pos = nl + 1;
    line++;
  }
}

export function computeRenumber(lines) {
  return changesIn(lines.join('\n')).map(({ line, start, end, text }) => ({ line, start, end, text }));
}

// Applies the renumbering to a text and shifts the selection ends that stand after a change. With
// `span`, the characters `from` to `to` an edit changed of a text that was renumbered already,
// only the lists around them can change, and the rest of the text is not walked. `changes` are
// the numbers replaced, as changes of the text one after the other (the last number first).
export function renumber(nt, s, e, span = null) {
  const found = span ? changesIn(nt, quietStart(nt, span.from), span.to) : changesIn(nt);
  if (!found.length) return { text: nt, s, e, changes: [] };
  const parts = [];
  const changes = [];
  let from = 0;
  let ds = 0;
  let de = 0;
  for (const c of found) {
    const a = c.from + c.start;
    const b = c.from + c.end;
    parts.push(nt.slice(from, a), c.text);
    changes.unshift({ from: a, to: b, insert: c.text, removed: nt.slice(a, b) });
    from = b;
    const diff = c.text.length - (c.end - c.start);
    if (b <= s) ds += diff;
    if (b <= e) de += diff;
  }
  parts.push(nt.slice(from));
  return { text: parts.join(''), s: s + ds, e: e + de, changes };
}
