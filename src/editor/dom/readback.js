// Reading the editor element back into text and offsets. Works on anything node-like
// (nodeType, nodeName, childNodes, data, parentNode), so it runs without a browser.
import { topChild } from '../../view/dom/nodes.js';

const BLOCK = new Set(['DIV', 'P', 'LI', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'BLOCKQUOTE']);
const TEXT = 3;
const ELEMENT = 1;
const isBlock = (n) => n.nodeType === ELEMENT && BLOCK.has(n.nodeName);
const isBreak = (n) => n.nodeType === ELEMENT && n.nodeName === 'BR';
export const NBSP = /\u00a0/g;

// Collects text and resolves points ({node, offset}) to offsets the first time they are met.
// `gapText(node)` is the text a child of the root stands for that is not drawn, else null.
class Reader {
  constructor(points, gapText = () => null) {
    this.points = points;
    this.gapText = gapText;
    this.pts = points.map(() => null);
    this.text = '';
  }

  // A point given as an element and a child index.
  mark(node, index) {
    for (let k = 0; k < this.points.length; k++) {
      const p = this.points[k];
      if (this.pts[k] === null && p.node === node && p.offset === index) this.pts[k] = this.text.length;
    }
  }

  addText(node) {
    for (let k = 0; k < this.points.length; k++) {
      const p = this.points[k];
      if (this.pts[k] === null && p.node === node) this.pts[k] = this.text.length + Math.min(p.offset, node.data.length);
    }
    this.text += node.data.replace(NBSP, ' ');
  }

  inline(el) {
    const kids = el.childNodes;
    for (let i = 0; i < kids.length; i++) {
      const n = kids[i];
      this.mark(el, i);
      if (n.nodeType === TEXT) this.addText(n);
      else if (isBreak(n)) {
        if (i < kids.length - 1) this.text += '\n';
      } else if (n.nodeType === ELEMENT) {
        if (isBlock(n) && this.text && !this.text.endsWith('\n')) this.text += '\n';
        this.inline(n);
      }
    }
    this.mark(el, kids.length);
  }

  top(root) {
    const kids = root.childNodes;
    let first = true;
    let inText = false;
    for (let i = 0; i < kids.length; i++) {
      const n = kids[i];
      const gap = this.gapText(n);
      if (gap !== null) {
        if (!first) this.text += '\n';
        this.mark(root, i);
        this.text += gap;
        first = false;
        inText = false;
      } else if (isBlock(n)) {
        if (!first) this.text += '\n';
        this.mark(root, i);
        this.inline(n);
        first = false;
        inText = false;
      } else if (isBreak(n)) {
        this.mark(root, i);
        this.text += '\n';
        first = false;
        inText = true;
      } else {
        if (!inText && !first) this.text += '\n';
        inText = true;
        first = false;
        this.mark(root, i);
        if (n.nodeType === TEXT) this.addText(n);
        else if (n.nodeType === ELEMENT) this.inline(n);
      }
    }
    this.mark(root, kids.length);
  }
}

// The element's content as text and each point's offset in it (null when never met). The platform
// types non-breaking spaces for spaces: those it shows read as spaces, while the lines a gap
// stands for are the note's own text.
export function serialize(root, points = [], gapText = () => null) {
  const kids = root.childNodes;
  if (kids.length === 1 && isBreak(kids[0])) return { text: '', pts: points.map(() => 0) };
  const r = new Reader(points, gapText);
  r.top(root);
  return { text: r.text, pts: r.pts };
}

// One line element read inline, as `serialize` reads each block child of the editor.
function readLine(el, points = []) {
  const r = new Reader(points);
  r.inline(el);
  return { text: r.text, pts: r.pts };
}

// The editor read back when only the line elements in `changed` can differ from the lines of
// `text` (the text they were drawn from, its line starts in `starts`): the same answer as
// `serialize`, reading only those lines (the lines it does not read keep the note's own text).
// `spanOf(child)` is how many lines a child of the root
// stands for: one a drawn line, more a stretch of lines that is not drawn. Null when the
// children do not stand for those lines or a changed element is not a drawn line. Its `change`
// says what the lines read back change `of` the text: `from` to `to` become `insert`.
export function readChanged(root, text, starts, changed, points = [], spanOf = () => 1) {
  const kids = root.childNodes;
  const lineOf = new Map();
  let count = 0;
  for (const kid of kids) {
    lineOf.set(kid, count);
    count += spanOf(kid);
  }
  if (count !== starts.length) return null;
  const lineEnd = (i) => (i + 1 < starts.length ? starts[i + 1] - 1 : text.length);
  const edits = [];
  for (const el of changed) {
    const i = lineOf.get(el);
    if (i === undefined || spanOf(el) !== 1) return null;
    edits.push({ i, text: readLine(el).text, was: lineEnd(i) - starts[i] });
  }
  edits.sort((x, y) => x.i - y.i);
  let out = text;
  // What the lines read back change of `text`, from the first to the last of them.
  let change = { of: text, from: 0, to: 0, insert: '' };
  if (edits.length) {
    const parts = [];
    let from = 0;
    for (const c of edits) {
      parts.push(text.slice(from, starts[c.i]), c.text);
      from = lineEnd(c.i);
    }
    parts.push(text.slice(from));
    out = parts.join('');
    const first = starts[edits[0].i];
    const last = lineEnd(edits[edits.length - 1].i);
    change = { of: text, from: first, to: last, insert: out.slice(first, out.length - (text.length - last)) };
  }
  const startOf = (i) => edits.reduce((at, c) => (c.i < i ? at + c.text.length - c.was : at), starts[i]);
  const pts = points.map((p) => {
    const top = topChild(root, p.node);
    if (top === root) return p.offset < kids.length ? startOf(lineOf.get(kids[p.offset])) : p.offset === kids.length ? out.length : null;
    if (!top) return null;
    const local = readLine(top, [p]).pts[0];
    return local === null ? null : startOf(lineOf.get(top)) + local;
  });
  return { text: out, pts, change };
}
