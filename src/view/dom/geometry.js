// Where the zoomed sheet stands on the desk.
import { els } from './elements.js';

// The sheet's zoom on the desk; 1 in the narrow layout.
export const zoomOf = () => Number(els.page.style.getPropertyValue('--z')) || 1;

// This web view reports the boxes inside the zoomed sheet in the sheet's own pixels, which are
// the desk's pixels divided by the zoom; a view that reports them zoomed already needs no factor.
export function sheetScale() {
  const z = zoomOf();
  if (z === 1) return 1;
  return Math.abs(els.page.getBoundingClientRect().height - els.page.offsetHeight) < 1 ? z : 1;
}
