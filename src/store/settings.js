// The settings file: reading its text into checked values, and writing the record back.
import { DECIMALS, LANGS } from '../engine/index.js';

export const THEMES = ['auto', 'light', 'dark'];
const CHOICES = { dec: DECIMALS, theme: new Set(THEMES), lang: LANGS };

const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const filled = (value) => (typeof value === 'string' && value !== '' ? value : undefined);
const chosen = (key, value) => (CHOICES[key].has(value) ? value : undefined);

export function defaultLang(navLanguage) {
  return !navLanguage || navLanguage.toLowerCase().startsWith('de') ? 'de' : 'en';
}

function storedRecord(text) {
  if (typeof text !== 'string' || text === '') return {};
  try {
    const value = JSON.parse(text);
    return isRecord(value) ? value : {};
  } catch {
    return {};
  }
}

// A key that is missing, null, empty or outside its choices comes back undefined, so the
// caller's default applies; a text that is no JSON object gives no values at all.
export function parseSettings(text) {
  const stored = storedRecord(text);
  return {
    dec: chosen('dec', stored.dec),
    theme: chosen('theme', stored.theme),
    lang: chosen('lang', stored.lang),
    rates: isRecord(stored.rates) ? stored.rates : undefined,
    notesDir: filled(stored.notesDir),
    activeFile: filled(stored.activeFile),
  };
}

export function settingsJson(state, notesDir, activeFile) {
  const record = {
    dec: state.dec,
    theme: state.theme,
    lang: state.lang,
    rates: state.rates,
    notesDir,
  };
  if (activeFile) record.activeFile = activeFile;
  return JSON.stringify(record, null, 2);
}
