// The engine tests' helpers: a language or decimals setting for a while, errors as shown, read-back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { settings, setLang, setDecimals } from '../../src/engine/options.js';
import { evaluate } from '../../src/engine/evaluate.js';
import { t } from '../../src/texts/texts.js';

// Runs fn with a setting changed through its writer, and puts the previous value back.
function withSetting(write, saved, value, fn) {
  write(value);
  try {
    return fn();
  } finally {
    write(saved);
  }
}

// Runs fn with the page-wide language set to lang.
export const inLang = (lang, fn) => withSetting(setLang, context.lang, lang, fn);

// Runs fn with the decimals set to dec.
export const withDecimals = (dec, fn) => withSetting(setDecimals, settings.dec, dec, fn);

// An error as the results column shows it: "!" and the message in lang.
export const errIn = (lang, key, ...args) => inLang(lang, () => `!${t(key, ...args)}`);

// What a text typed as a line of its own shows: its result, "!" and the error, or null.
export function readBack(text, lang = 'de', dec = 'auto') {
  const [entry] = withDecimals(dec, () => inLang(lang, () => evaluate(text).lines));
  return entry === null ? null : entry.err !== undefined ? `!${entry.err}` : entry.text;
}

// A shown result copied into a line must compute to itself. `results` are [text, lang, decimals]
// (decimals "auto" when left out); `known` maps the texts that do not, on purpose, to the reason,
// and each of those is a known limitation of its own.
export function readsBack(name, results, known = new Map()) {
  test(`${name}: every result reads back to itself`, () => {
    for (const [text, lang, dec] of results) {
      if (!known.has(text)) assert.equal(readBack(text, lang, dec), text, `${lang} ${dec ?? ''} ${text}`);
    }
  });
  for (const [text, why] of known) {
    test(`${name}: «${text}» reads back to itself`, { todo: why }, () => {
      const [, lang, dec] = results.find(([r]) => r === text) ?? [text];
      assert.equal(readBack(text, lang, dec), text);
    });
  }
}
