import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { I18N, t } from '../../src/ui/texts.js';

afterEach(() => {
  context.lang = 'de';
});

test('both languages hold the same keys', () => {
  assert.deepEqual(Object.keys(I18N.en), Object.keys(I18N.de));
  assert.equal(Object.keys(I18N.de).length, 81);
});

test('texts in the current language with placeholders filled', () => {
  assert.equal(t('hits', 3, 12), '3 von 12 Notizen');
  assert.equal(t('eNoRate', 'USD, CHF', 'USD'), 'Kein Kurs für USD, CHF – Datei → Wechselkurse oder Zeile „1 USD = … €“');
  assert.equal(t('stat', 4, 2, 1, t('page1')), '4 Zeilen · 2 Ergebnisse · 1 Seite');
  context.lang = 'en';
  assert.equal(t('hits', 3, 12), '3 of 12 notes');
  assert.equal(t('eUnits', 'm', 's'), 'Units don’t match: m and s');
  assert.equal(t('confirmDeleteApp', 'A'), 'Delete note “A”?\n\nThe file is moved to the “.papierkorb” subfolder.');
  assert.equal(t('convAsk'), 'Convert numbers in your notes to English format?\n\n2,5 → 2.5   ·   1.200 → 1,200\n\nOK = convert, Cancel = leave text unchanged.');
});

test('placeholders: every occurrence, missing arguments stay, arguments stay literal', () => {
  assert.equal(t('ratesOk', 1.5), 'Kurse vom 1.5 geladen');
  assert.equal(t('eUnits', 'm'), 'Einheiten passen nicht: m und {1}');
  assert.equal(t('copied', '$& {1} $1'), '„$& {1} $1“ kopiert');
  assert.equal(t('exported', 'a', 'b'), 'Gespeichert: a');
});

test('a missing key falls back to German, then to the key itself', () => {
  for (const lang of ['de', 'en', 'fr', null]) {
    context.lang = lang;
    for (const key of ['noSuchKey', 'constructor', '__proto__', 'toString', 'hasOwnProperty']) {
      assert.equal(t(key), key, `${lang}: ${key}`);
    }
  }
  context.lang = 'fr';
  assert.equal(t('copy'), 'Kopieren');
});
