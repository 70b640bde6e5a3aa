// Stored exchange rates into the catalogue, and the short date of the rates.
import { context } from '../context.js';
import { UNITS, FX } from './units.js';

export function applyRates() {
  const eur = context.state.rates?.eur ?? {};
  for (const sym of FX) {
    const v = Object.hasOwn(eur, sym) ? eur[sym] : undefined;
    const f = typeof v === 'number' && v > 0 ? v : NaN;
    UNITS[sym].f = f;
    UNITS[sym].base = f;
  }
}

const two = (n) => String(n).padStart(2, '0');
// How each language writes a day: day, month and year joined by this.
const DATE_SEP = { de: '.', en: '/' };

// A time of day as hours and minutes joined by `sep`.
export const clockText = (d, sep) => `${two(d.getHours())}${sep}${two(d.getMinutes())}`;

export const dayText = (d, lang) =>
  [two(d.getDate()), two(d.getMonth() + 1), String(d.getFullYear()).padStart(4, '0')].join(DATE_SEP[lang] ?? DATE_SEP.de);

// A text that is no date is shown as it is; a stored value that is no text shows nothing.
export function fmtDate(s) {
  if (typeof s !== 'string' || !s) return '';
  // The services' day ("2025-12-19") read at noon, so no time zone moves it to another day.
  const d = new Date(s.length === 10 ? `${s}T12:00:00` : s);
  if (Number.isNaN(d.getTime())) return s;
  return dayText(d, context.lang);
}
