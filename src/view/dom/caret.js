// The selection in the editor element: placing the state's selection there, and scrolling the
// desk so that the caret is in view.
import { context } from '../../context.js';
import { els } from './elements.js';
import { sheetScale } from './geometry.js';
import { pointIn } from './nodes.js';
import { drawSelection, lineElement, lineOfOffset, measured, updateActive } from './sheet.js';

// The caret's least distance from the desk's visible edges.
const EDGE = 8;

function pointAt(pos) {
  const { el, start } = lineElement(lineOfOffset(Math.max(0, pos)));
  return el ? pointIn(el, Math.max(0, pos - start)) : { node: els.ed, offset: 0 };
}

// Another note comes up at its top. The old selection goes first: the platform would scroll to
// wherever it ends up once its line element is drawn for another line or goes.
export function toTop() {
  document.getSelection()?.removeAllRanges();
  els.doc.scrollTop = 0;
}

// The editor takes the focus and shows `context.sel`.
export function showSelection() {
  const { ed } = els;
  const { s, e } = context.sel;
  drawSelection();
  if (document.activeElement !== ed) ed.focus({ preventScroll: true });
  const a = pointAt(s);
  const b = s === e ? a : pointAt(e);
  // A selection made backwards keeps its moving end at its start.
  const [base, extent] = context.sel.back ? [b, a] : [a, b];
  try {
    document.getSelection().setBaseAndExtent(base.node, base.offset, extent.node, extent.offset);
  } catch {
    // a refused selection leaves the state's selection as it is
  }
  updateActive();
}

// The sheet's new lines measured first, so this and the sheet share one layout.
export function ensureVisible() {
  measured();
  const { doc, ed } = els;
  const ds = document.getSelection();
  if (!ds || !ds.rangeCount) return;
  let box = ds.getRangeAt(0).getClientRects()[0];
  if (!box) {
    const line = lineElement(lineOfOffset(context.sel.e)).el;
    if (!line) return;
    box = line.getBoundingClientRect();
  }
  const scale = sheetScale();
  const boxTop = box.top * scale;
  const boxBottom = box.bottom * scale;
  const top = doc.getBoundingClientRect().top + doc.clientTop;
  const bottom = top + doc.clientHeight;
  if (boxTop < top + EDGE) doc.scrollTop -= top + EDGE - boxTop;
  else if (boxBottom > bottom - EDGE) doc.scrollTop += boxBottom - (bottom - EDGE);
}
