import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { I18N } from '../../src/texts/texts.js';

const skeleton = readFileSync(new URL('../../src/index.html', import.meta.url), 'utf8');
const attrs = (name) => [...skeleton.matchAll(new RegExp(` ${name}="([^"]*)"`, 'g'))].map((m) => m[1]);

test('every text key of the skeleton has a text of its own in both languages', () => {
  const keys = ['data-i', 'data-it', 'data-ip'].flatMap(attrs);
  assert.ok(keys.includes('badge') && keys.includes('searchPh') && keys.includes('langEn'));
  for (const lang of ['de', 'en']) {
    const missing = keys.filter((key) => !Object.hasOwn(I18N[lang], key) || !I18N[lang][key].trim());
    assert.deepEqual(missing, [], lang);
  }
});

test('the flag buttons name exactly the two languages', () => {
  assert.deepEqual(attrs('data-lang'), ['de', 'en']);
});
