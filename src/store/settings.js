// The settings, each defined once: its key, what it may hold, its value when the file gives
// none, and where it lives. The table's order is the order in the settings file; it feeds the
// parsing, the file's text, the loading and the page's initial state.
import { DECIMALS, LANGS, setDecimals, setLang } from '../engine/options.js';
import { applyRates } from '../engine/rates.js';

export const THEMES = ['auto', 'light', 'dark'];

// The rates are read from the state, where they already are.
function withRates(rates) {
  applyRates();
  return rates;
}

const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const filled = (value) => typeof value === 'string' && value !== '';
const among = (choices) => (value) => choices.has(value);

export function defaultLang(navLanguage) {
  return !navLanguage || navLanguage.toLowerCase().startsWith('de') ? 'de' : 'en';
}

// `valid`: whether a stored value is taken; `fallback(env)`: the value otherwise, from what the
// start-up knows (`navLanguage`, `defaultDir`); `initial`: the page's value before loading.
// `in`: 'state' for a field of the page state, 'page' for one the loader places itself, and
// `optional` ones are left out of the file when unset. `engine` hands a value to the engine and
// answers the value in force; a setting with one changes the results.
export const SETTINGS = [
  { key: 'dec', in: 'state', valid: among(DECIMALS), fallback: () => 'auto', initial: 'auto', engine: setDecimals },
  { key: 'theme', in: 'state', valid: among(new Set(THEMES)), fallback: () => 'auto', initial: 'auto' },
  {
    key: 'lang', in: 'state', valid: among(LANGS), fallback: (env) => defaultLang(env.navLanguage), initial: null,
    engine: setLang,
  },
  { key: 'rates', in: 'state', valid: isRecord, fallback: () => null, initial: null, engine: withRates },
  { key: 'notesDir', in: 'page', valid: filled, fallback: (env) => env.defaultDir },
  { key: 'activeFile', in: 'page', valid: filled, fallback: () => null, optional: true },
];

const STATE_KEYS = SETTINGS.filter((row) => row.in === 'state');
export const settingOf = (key) => SETTINGS.find((row) => row.key === key);

// The state's settings before anything is loaded.
export const initialSettings = () => Object.fromEntries(STATE_KEYS.map((row) => [row.key, row.initial]));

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
// caller's fallback applies; a text that is no JSON object gives no values at all.
export function parseSettings(text) {
  const stored = storedRecord(text);
  return Object.fromEntries(SETTINGS.map(({ key, valid }) => [key, valid(stored[key]) ? stored[key] : undefined]));
}

// Every setting's value as parsed, a fallback where the file gives none.
export const withFallbacks = (stored, env) =>
  Object.fromEntries(SETTINGS.map(({ key, fallback }) => [key, stored[key] ?? fallback(env)]));

// The state's settings of a full record.
export const stateSettings = (values) => Object.fromEntries(STATE_KEYS.map(({ key }) => [key, values[key]]));

export function settingsJson(state, notesDir, activeFile) {
  const values = { ...stateSettings(state), notesDir, activeFile };
  const shown = SETTINGS.filter((row) => !row.optional || values[row.key]);
  return JSON.stringify(Object.fromEntries(shown.map(({ key }) => [key, values[key]])), null, 2);
}
