import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inLang } from '../../engine/lang.js';
import { context } from '../../../src/context.js';
import { CATS } from '../../../src/engine/index.js';
import { helpHtml, unitRows } from '../../../src/ui/help-html.js';

const row = (rows, name) => rows.find(([n]) => n === name)?.[1];

test('the unit overview lists every category in catalogue order with its display names', () => {
  const cases = [
    ['de', 'Länge', 'm, mm, cm, dm, km, µm, nm, Zoll, ft'],
    ['en', 'Length', 'm, mm, cm, dm, km, µm, nm, inch, ft'],
    ['de', 'Temperatur', 'K, °C, °F'],
    ['en', 'Temperature', 'K, °C, °F'],
    ['de', 'Frequenz / Drehzahl', 'Hz, kHz, MHz, U/min'],
    ['en', 'Frequency / speed', 'Hz, kHz, MHz, rpm'],
    ['de', 'Stück', 'Stk'],
    ['en', 'Pieces', 'pcs'],
    ['en', 'Currency', '€, ct, $, £, CHF, JPY, CNY, PLN, CZK, SEK, NOK, DKK, HUF, RON, TRY, CAD, AUD, INR, BTC, ETH'],
    ['de', 'Kombiniert', 'm², mm³, km/h, m/s², Stk/h, €/Stk, l/min, N/mm², 1/min …'],
    ['en', 'Combined', 'm², mm³, km/h, m/s², pcs/h, €/pcs, l/min, N/mm², 1/min …'],
  ];
  for (const [lang, name, units] of cases) assert.equal(inLang(lang, () => row(unitRows(), name)), units, `${lang} ${name}`);
  assert.deepEqual(inLang('de', unitRows).map(([name]) => name), [...CATS.map((c) => c.cat), 'Kombiniert']);
  assert.equal(inLang('en', unitRows).length, CATS.length + 1);
});

test('a category without an English name keeps its German one', () => {
  CATS.push({ cat: 'Neuland', list: ['m'] });
  try {
    assert.equal(inLang('en', () => row(unitRows(), 'Neuland')), 'm');
  } finally {
    CATS.pop();
  }
});

test('the help shows examples as code, keys as keys, and its texts literally', () => {
  const html = inLang('de', helpHtml);
  const parts = [
    '<h2>So funktioniert Quillsum</h2>',
    '<td><code>Summe</code> &amp; <code>Total</code></td>',
    'Umrechnen mit <code>in</code>, <code>als</code>, <code>-&gt;</code>',
    '<td><kbd>Strg</kbd>+<kbd>K</kbd></td>',
    '<td><kbd class="sym">⇧</kbd> + Klick</td>',
    '<h3>Einheiten</h3><div class="units"><div><b>Länge</b><span>m, mm',
    '<div><b>Kombiniert</b><span>m², mm³, km/h, m/s², Stk/h, €/Stk, l/min, N/mm², 1/min …</span></div></div>',
    '<h3>Datenschutz</h3><p>Quillsum läuft vollständig',
  ];
  for (const part of parts) assert.ok(html.includes(part), part);
  assert.ok(inLang('en', helpHtml).includes('<h3>Search &amp; results</h3>'));
});

test('the privacy note names the notes folder as plain text', () => {
  const saved = context.notesDir;
  context.notesDir = '/home/a&b/<i>Notizen</i>';
  try {
    const html = inLang('en', helpHtml);
    assert.ok(html.includes('a plain text file (.calc) in /home/a&amp;b/&lt;i&gt;Notizen&lt;/i&gt;. If'), html);
    assert.ok(!html.includes('<i>'));
  } finally {
    context.notesDir = saved;
  }
});
