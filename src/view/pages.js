// The A4 sheet's arithmetic: pages from the text's height, where page breaks stand, the zoom that
// fits the sheet into the desk, and the statistics text. All lengths are the sheet's own pixels.
import { fmtDate } from '../engine/index.js';
import { t } from '../texts/texts.js';

export const MM = 96 / 25.4;
// 297 mm less the 16 mm margins at top and bottom.
export const PAGE_H = 265 * MM;
export const SHEET_W = 210 * MM;
export const MARGIN = 16 * MM;
// The desk's two side paddings.
const DESK_PAD = 32;
const MIN_ZOOM = 0.5;

export const pagesFor = (height) => Math.max(1, Math.ceil((height + 1) / PAGE_H));

// The breaks before the pages after the first, each with its page's number and its top from the
// sheet's top, `top` being where the text begins: those from height `from` to `to` of the sheet.
export function breaksIn(pages, top, from = -Infinity, to = Infinity) {
  const first = Math.max(1, Math.ceil((from - top) / PAGE_H));
  const last = Math.min(pages - 1, Math.floor((to - top) / PAGE_H));
  const out = [];
  for (let k = first; k <= last; k++) out.push({ page: k + 1, top: top + k * PAGE_H });
  return out;
}

// The top margin as the style sheet gives it, in px, or 16 mm when it reads as nothing.
export function marginOf(padding) {
  const px = parseFloat(padding);
  return px > 0 ? px : MARGIN;
}

export function zoomText(deskWidth) {
  const avail = deskWidth - DESK_PAD;
  return avail < SHEET_W ? Math.max(MIN_ZOOM, avail / SHEET_W).toFixed(4) : '1';
}

export function statText(lines, results, pages, rates) {
  const text = t('stat', String(lines), String(results), String(pages), t(pages === 1 ? 'page1' : 'pageN'));
  return rates ? text + t('ratesStatus', fmtDate(rates.date)) : text;
}
