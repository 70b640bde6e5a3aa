import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  defaultLang, initialSettings, parseSettings, settingsJson, withFallbacks,
} from '../../../src/store/settings.js';

const RATES = {
  date: '2025-12-19',
  fetched: 1766145600123,
  eur: { USD: 0.8523, BTC: 81234.5, JPY: 0.0054 },
};

test('the settings text, byte for byte', () => {
  const state = { dec: '2', theme: 'dark', lang: 'en', rates: RATES };
  assert.equal(
    settingsJson(state, 'C:\\Users\\Ann\\Notizen "alt"', 'Einkauf – März'),
    `{
  "dec": "2",
  "theme": "dark",
  "lang": "en",
  "rates": {
    "date": "2025-12-19",
    "fetched": 1766145600123,
    "eur": {
      "USD": 0.8523,
      "BTC": 81234.5,
      "JPY": 0.0054
    }
  },
  "notesDir": "C:\\\\Users\\\\Ann\\\\Notizen \\"alt\\"",
  "activeFile": "Einkauf – März"
}`,
  );
});

test('without an open file the key is left out; unset values stay null', () => {
  const state = { dec: 'auto', theme: 'auto', lang: null, rates: null, notes: [], active: null };
  const expected = `{
  "dec": "auto",
  "theme": "auto",
  "lang": null,
  "rates": null,
  "notesDir": "/home/ann/Quillsum"
}`;
  assert.equal(settingsJson(state, '/home/ann/Quillsum', undefined), expected);
  assert.equal(settingsJson(state, '/home/ann/Quillsum', null), expected);
});

test('what is written reads back the same', () => {
  const state = { dec: '0', theme: 'light', lang: 'de', rates: RATES };
  const text = settingsJson(state, 'D:\\Notizen', 'Plan');
  assert.deepEqual(parseSettings(text), { ...state, notesDir: 'D:\\Notizen', activeFile: 'Plan' });
});

test('broken, empty and out-of-set settings give no values', () => {
  const none = {
    dec: undefined, theme: undefined, lang: undefined,
    rates: undefined, notesDir: undefined, activeFile: undefined,
  };
  const CASES = [
    null,
    '',
    '{',
    'null',
    '[]',
    '"de"',
    '42',
    '{}',
    JSON.stringify({
      dec: '99', theme: 'blue', lang: 'xx', rates: 'none', notesDir: '', activeFile: '',
    }),
    JSON.stringify({ dec: 2, theme: null, lang: ['de'], rates: [1], notesDir: 7, activeFile: {} }),
  ];
  for (const text of CASES) assert.deepEqual(parseSettings(text), none, String(text));
});

test('each key is checked on its own', () => {
  const text = JSON.stringify({ dec: '5', theme: 'dark', lang: 'fr', notesDir: '/n' });
  const got = parseSettings(text);
  assert.deepEqual(
    [got.dec, got.theme, got.lang, got.notesDir, got.activeFile],
    [undefined, 'dark', undefined, '/n', undefined],
  );
});

test('system language: German only for a "de" language, and when none is reported', () => {
  const CASES = [
    ['de-DE', 'de'], ['DE-at', 'de'], ['de', 'de'], ['en-GB', 'en'],
    ['fr-FR', 'en'], ['nl-DE', 'en'], ['', 'de'], [undefined, 'de'],
  ];
  for (const [nav, lang] of CASES) assert.equal(defaultLang(nav), lang, String(nav));
});

test('each setting comes from the file, else from its fallback; before loading, from its initial value', () => {
  const env = { navLanguage: 'en-US', defaultDir: '/home/ann/Documents/Quillsum' };
  assert.deepEqual(withFallbacks(parseSettings(JSON.stringify({ theme: 'dark', dec: '7' })), env), {
    dec: 'auto', theme: 'dark', lang: 'en', rates: null, notesDir: env.defaultDir, activeFile: null,
  });
  assert.deepEqual(withFallbacks(parseSettings(settingsJson({ dec: '1', theme: 'light', lang: 'de', rates: RATES }, '/n', 'Plan')), env), {
    dec: '1', theme: 'light', lang: 'de', rates: RATES, notesDir: '/n', activeFile: 'Plan',
  });
  assert.deepEqual(initialSettings(), { dec: 'auto', theme: 'auto', lang: null, rates: null });
});
