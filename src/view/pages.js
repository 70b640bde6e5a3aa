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

// The top of each page after the first, from the sheet's top.
export const breakTops = (pages, top) => Array.from({ length: pages - 1 }, (_, k) => top + (k + 1) * PAGE_H);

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
