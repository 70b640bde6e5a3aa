// The one observer of the editor and the results column. What the platform changes there
// (typing, merging lines) or another module writes into the cells is noted twice: for the sheet,
// which elements to draw anew; for the editor, which line elements to read back since the sheet
// last drew the text. The view's own drawing is not noted.
import { els } from './elements.js';
import { topChild } from './nodes.js';

const WATCH = { childList: true, subtree: true, characterData: true, attributes: true };
let observer = null;

// For the sheet: rows and cells changed behind its back, and whether the columns' own children
// changed (at first nothing of theirs is the sheet's).
export const touched = new WeakSet();
export const shaken = { ed: true, res: true };

// For the editor: the text the element was drawn from, its line starts (made when asked), and
// the line elements changed since, or all of them when the editor's own children changed.
const drawn = { text: null, starts: null, changed: new Set(), all: true };

// A row is a child of the editor, a cell a child of a group of the results column.
const isGroup = (node) => node.parentNode === els.res;
const isItem = (node) => node.parentNode === els.ed || (node.parentNode !== null && isGroup(node.parentNode));

function note(records) {
  const { ed, res } = els;
  for (const { target, type } of records) {
    const top = topChild(ed, target);
    if (top === ed) drawn.all = true;
    else if (top) drawn.changed.add(top);
    if (target === ed || target === res || isGroup(target)) {
      if (type === 'childList') shaken[target === ed ? 'ed' : 'res'] = true;
      continue;
    }
    let n = target;
    while (n && !isItem(n)) n = n.parentNode;
    if (n) touched.add(n);
  }
}

// The view's own drawing: what others changed before is noted, what `draw` changes is not.
export function own(draw) {
  note(observer.takeRecords());
  draw();
  observer.takeRecords();
}

// The sheet has drawn `text` into the editor element, exactly.
export function drewText(text) {
  drawn.text = text;
  drawn.starts = null;
  drawn.changed.clear();
  drawn.all = false;
}

// What the editor element may show differently from the text it was drawn from.
export function editorChanges() {
  note(observer.takeRecords());
  return drawn;
}

export function init() {
  observer = new MutationObserver(note);
  observer.observe(els.ed, WATCH);
  observer.observe(els.res, WATCH);
}
