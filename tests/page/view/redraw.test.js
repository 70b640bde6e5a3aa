import { test } from 'node:test';
import assert from 'node:assert/strict';
import { changed } from '../../../src/store/events.js';
import { init } from '../../../src/view/dom/redraw.js';

const drawn = [];
// Changes that the drawing of the sheet brings about, as a step of the view may.
const whileDrawing = [];
const step = (name) => () => drawn.push(name);
init({
  ...Object.fromEntries(['top', 'texts', 'settings', 'status', 'selection', 'active', 'history', 'caret'].map((name) => [name, step(name)])),
  sheet: () => {
    drawn.push('sheet');
    for (const [kind, what] of whileDrawing.splice(0)) changed(kind, what);
  },
  list: { now: step('list now'), later: step('list later') },
});

// What changes draw, each drawn by the time it has been told.
function drawnFor(...changes) {
  drawn.length = 0;
  for (const [kind, what] of changes) changed(kind, what);
  return [...drawn];
}

test('a change draws the steps of its flags and of its kind in order, at once', () => {
  const all = { lines: true, sel: true, list: 'now' };
  const CASES = [
    [['edit', { lines: true, sel: true, list: 'later' }], ['sheet', 'list later', 'selection', 'history', 'caret']],
    [['edit', { lines: true, sel: true }], ['sheet', 'selection', 'history', 'caret']],
    [['open', all], ['top', 'sheet', 'list now', 'selection', 'history']],
    [['find', all], ['top', 'sheet', 'list now', 'selection', 'history', 'caret']],
    [['start', all], ['top', 'texts', 'settings', 'status', 'sheet', 'list now', 'selection', 'history']],
    [['folder', all], ['top', 'status', 'sheet', 'list now', 'selection', 'history']],
    [['lang', all], ['texts', 'settings', 'status', 'sheet', 'list now', 'selection', 'history']],
    [['reload', { lines: true, sel: true }], ['sheet', 'selection', 'history']],
    // A setting the engine does not read leaves the lines as they are.
    [['setting', { lines: true, sel: true }], ['settings', 'sheet', 'selection']],
    [['setting', { sel: true }], ['settings', 'selection']],
    [['prepare', {}], ['texts', 'settings']],
    [['save', {}], ['status']],
    [['query', { lines: true, list: 'now' }], ['sheet', 'list now']],
    [['list', { list: 'now' }], ['list now']],
    [['results', { lines: true }], ['sheet']],
    [['select', {}], ['active']],
    [['caret', { sel: true }], ['selection']],
    [['jump', { sel: true }], ['selection', 'caret']],
  ];
  for (const [change, steps] of CASES) assert.deepEqual(drawnFor(change), steps, change[0]);
});

test("changes told while a drawing runs are drawn once after it, in the steps' order; a list now wins over later", () => {
  whileDrawing.push(['caret', { sel: true }], ['edit', { lines: true, list: 'later' }], ['query', { lines: true, list: 'now' }],
    ['edit', { lines: true, list: 'later' }]);
  assert.deepEqual(drawnFor(['reload', { lines: true, sel: true }]), [
    'sheet', 'selection', 'history',
    'sheet', 'list now', 'selection', 'history', 'caret',
  ]);
  assert.deepEqual(drawnFor(['select', {}], ['select', {}]), ['active', 'active']);
});
