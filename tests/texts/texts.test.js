import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { setLang } from '../../src/engine/options.js';
import { I18N, t } from '../../src/texts/texts.js';

afterEach(() => {
  setLang('de');
});

test('both languages hold the same keys', () => {
  assert.deepEqual(Object.keys(I18N.en), Object.keys(I18N.de));
});

test('texts in the current language with placeholders filled', () => {
  assert.equal(t('hits', 3, 12), '3 von 12 Notizen');
  assert.equal(t('eNoRate', 'USD, CHF', 'USD'), 'Kein Kurs für USD, CHF – Datei → Wechselkurse oder Zeile „1 USD = … €“');
  assert.equal(t('stat', 4, 2, 1, t('page1')), '4 Zeilen · 2 Ergebnisse · 1 Seite');
  setLang('en');
  assert.equal(t('hits', 3, 12), '3 of 12 notes');
  assert.equal(t('eUnits', 'm', 's'), 'Units don’t match: m and s');
  assert.equal(t('confirmDeleteApp', 'A'), 'Delete note “A”?\n\nThe file is moved to the “.papierkorb” subfolder.');
  assert.equal(t('convAsk'), 'Convert numbers in your notes to English format?\n\n2,5 → 2.5   ·   1.200 → 1,200\n\nOK = convert, Cancel = leave text unchanged.');
});

test('quotes, dashes, ellipses and edge blanks are the typographic characters', () => {
  const cases = [
    ['import', 'Textdatei importieren …', 'Import text file …'],
    ['today', 'Heute, ', 'Today, '],
    ['ratesStatus', ' · Kurse {0}', ' · rates {0}'],
    ['withRes', ' (mit Ergebnissen)', ' (with results)'],
    ['badge', '● Offline · keine Cloud', '● Offline · no cloud'],
    ['eParen', 'Klammer „)“ fehlt', 'Missing “)”'],
    ['eUnexpected', 'Unerwartet: „{0}“', 'Unexpected: “{0}”'],
    ['eUnits', 'Einheiten passen nicht: {0} und {1}', 'Units don’t match: {0} and {1}'],
    ['eTargetWord', 'Zieleinheit „{0}“ unbekannt', 'Unknown target unit “{0}”'],
    ['eNotation', '„{0}“: Dezimalzeichen ist „{1}“', '“{0}”: the decimal separator is “{1}”'],
    ['eTooLong', 'Zeile zu lang zum Berechnen', 'Line too long to calculate'],
    ['extConflict', '„{0}“ wurde gleichzeitig außerhalb geändert – deine Version wird gespeichert',
      '“{0}” was changed outside at the same time – your version is kept'],
    ['convAsk', 'Zahlen in deinen Notizen ins deutsche Format umwandeln?\n\n2.5 → 2,5   ·   1,200 → 1.200\n\n'
      + 'OK = umwandeln, Abbrechen = Text unverändert lassen.', I18N.en.convAsk],
  ];
  for (const [key, de, en] of cases) assert.deepEqual([I18N.de[key], I18N.en[key]], [de, en], key);
});

test('placeholders: every occurrence, missing arguments stay, arguments stay literal', () => {
  assert.equal(t('ratesOk', 1.5), 'Kurse vom 1.5 geladen');
  assert.equal(t('eUnits', 'm'), 'Einheiten passen nicht: m und {1}');
  assert.equal(t('copied', '$& {1} $1'), '„$& {1} $1“ kopiert');
  assert.equal(t('exported', 'a', 'b'), 'Gespeichert: a');
});

test('a missing key falls back to German, then to the key itself', () => {
  for (const lang of ['de', 'en', 'fr', null]) {
    setLang(lang);
    for (const key of ['noSuchKey', 'constructor', '__proto__', 'toString', 'hasOwnProperty']) {
      assert.equal(t(key), key, `${lang}: ${key}`);
    }
  }
  setLang('fr');
  assert.equal(t('copy'), 'Kopieren');
});
