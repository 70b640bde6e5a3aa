// The two settings the engine reads, each with the one function that writes it: whatever a caller
// passes, the engine only ever sees a language and a decimals value it can compute with.
import { context } from '../context.js';

export const LANGS = new Set(['de', 'en']);
export const DECIMALS = new Set(['auto', '0', '1', '2', '3', '4']);

// `dec`: "auto" or the number of decimals, "0" to "4".
export const settings = { dec: 'auto' };

// Returns the language now in force: "de" or "en", anything else counts as "de".
export function setLang(lang) {
  context.lang = LANGS.has(lang) ? lang : 'de';
  return context.lang;
}

// Returns the decimals now in force; a number of decimals may come as a number (2 is "2"), and
// anything outside "auto" and "0" to "4" counts as "auto".
export function setDecimals(dec) {
  const text = String(dec);
  settings.dec = DECIMALS.has(text) ? text : 'auto';
  return settings.dec;
}
