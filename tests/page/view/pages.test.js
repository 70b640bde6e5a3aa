import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { setLang } from '../../../src/engine/index.js';
import {
  MM, PAGE_H, SHEET_W, MARGIN, pagesFor, breaksIn, marginOf, zoomText, statText,
} from '../../../src/view/pages.js';

afterEach(() => setLang('de'));

test('the page geometry in pixels at 96 per inch', () => {
  assert.equal(MM.toFixed(4), '3.7795');
  assert.equal(PAGE_H.toFixed(4), '1001.5748');
  assert.equal(SHEET_W.toFixed(4), '793.7008');
  assert.equal(MARGIN.toFixed(4), '60.4724');
});

test('pages from the height of one-row lines of 22 px', () => {
  const cases = [[0, 1], [1, 1], [45, 1], [46, 2], [91, 2], [92, 3]];
  for (const [lines, pages] of cases) assert.equal(pagesFor(lines * 22), pages, `${lines} lines`);
});

test('page breaks stand at the top margin plus whole pages of text', () => {
  assert.deepEqual(breaksIn(1, MARGIN), []);
  const [second, third] = breaksIn(3, marginOf('60.4724px'));
  assert.deepEqual([second.page, third.page], [2, 3]);
  assert.equal(second.top.toFixed(2), '1062.05');
  assert.equal((third.top - second.top).toFixed(4), PAGE_H.toFixed(4));
  // Only those between two heights of the sheet, for the part of a long note that is drawn.
  assert.deepEqual(breaksIn(1000, 0, 5 * PAGE_H - 1, 7 * PAGE_H + 1).map((b) => b.page), [6, 7, 8]);
  assert.deepEqual(breaksIn(1000, 0, 999 * PAGE_H + 1, Infinity), []);
  // A top padding that reads as nothing counts as 16 mm.
  for (const padding of ['0px', '', 'auto']) assert.equal(marginOf(padding), MARGIN);
  assert.equal(marginOf('14px'), 14);
});

test('zoom to the desk width, never below half', () => {
  const cases = [
    [825, '0.9991'], [600, '0.7156'], [826, '1'], [2000, '1'],
    [428.85, '0.5000'], [300, '0.5000'], [440, '0.5140'],
  ];
  for (const [width, zoom] of cases) assert.equal(zoomText(width), zoom, `${width} px`);
});

test('the statistics text in both languages', () => {
  assert.equal(statText(1, 0, 1, null), '1 Zeilen · 0 Ergebnisse · 1 Seite');
  assert.equal(statText(46, 1234, 2, null), '46 Zeilen · 1234 Ergebnisse · 2 Seiten');
  assert.equal(statText(3, 2, 1, { date: '2025-12-19' }), '3 Zeilen · 2 Ergebnisse · 1 Seite · Kurse 19.12.2025');
  setLang('en');
  assert.equal(statText(1, 0, 1, null), '1 lines · 0 results · 1 page');
  assert.equal(statText(92, 3, 3, { date: '2025-12-19' }), '92 lines · 3 results · 3 pages · rates 19/12/2025');
});
