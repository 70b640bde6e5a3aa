// The selection in the editor element: placing the state's selection there, and scrolling the
// desk so that the caret is in view.
import { context } from '../../context.js';
import { lineAt } from '../../editor/lines.js';
import { els } from './elements.js';
import { pointIn } from './nodes.js';
import { updateActive } from './sheet.js';

// The caret's least distance from the desk's visible edges.
const EDGE = 8;

function pointAt(pos) {
  const { idx, ls } = lineAt(context.text, Math.max(0, pos));
  const line = els.ed.childNodes[idx];
  return line ? pointIn(line, Math.max(0, pos - ls)) : { node: els.ed, offset: 0 };
}

// The editor takes the focus and shows `context.sel`.
export function showSelection() {
  const { ed } = els;
  const { s, e } = context.sel;
  if (document.activeElement !== ed) ed.focus({ preventScroll: true });
  const a = pointAt(s);
  const b = s === e ? a : pointAt(e);
  try {
    document.getSelection().setBaseAndExtent(a.node, a.offset, b.node, b.offset);
  } catch {
    // a refused selection leaves the state's selection as it is
  }
  updateActive();
}

// This web view reports the boxes inside the zoomed sheet in the sheet's own pixels, which are
// the desk's pixels divided by the zoom; a view that reports them zoomed already needs no factor.
function sheetScale() {
  const { page } = els;
  const z = Number(page.style.getPropertyValue('--z')) || 1;
  if (z === 1) return 1;
  return Math.abs(page.getBoundingClientRect().height - page.offsetHeight) < 1 ? z : 1;
}

export function ensureVisible() {
  const { doc, ed } = els;
  const ds = document.getSelection();
  if (!ds || !ds.rangeCount) return;
  let box = ds.getRangeAt(0).getClientRects()[0];
  if (!box) {
    const line = ed.childNodes[lineAt(context.text, context.sel.e).idx];
    if (!line || line.nodeType !== 1) return;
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
