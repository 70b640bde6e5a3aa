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

test('each kind of change draws its steps in order, at once', () => {
  const CASES = [
    [[['edit', { lines: true, sel: true, list: 'later' }]], ['sheet', 'list later', 'selection', 'history', 'caret']],
    [[['edit', { sel: true }]], ['sheet', 'selection', 'history', 'caret']],
    [[['open', { list: 'now' }]], ['top', 'sheet', 'list now', 'selection', 'history']],
    [[['find', { list: 'now' }]], ['top', 'sheet', 'list now', 'selection', 'history', 'caret']],
    [[['start', { list: 'now' }]], ['top', 'texts', 'settings', 'status', 'sheet', 'list now', 'selection', 'history']],
    [[['lang', { list: 'now' }]], ['texts', 'settings', 'status', 'sheet', 'list now', 'selection', 'history']],
    [[['reload', {}]], ['sheet', 'selection', 'history']],
    [[['setting', {}]], ['settings', 'sheet', 'selection']],
    [[['prepare', {}]], ['texts', 'settings']],
    [[['save', {}]], ['status']],
    [[['query', { list: 'now' }]], ['sheet', 'list now']],
    [[['select', {}]], ['active']],
    [[['caret', {}]], ['selection']],
  ];
  for (const [changes, steps] of CASES) assert.deepEqual(drawnFor(...changes), steps, changes[0][0]);
});

test("changes told while a drawing runs are drawn once after it, in the steps' order; a list now wins over later", () => {
  whileDrawing.push(['caret', {}], ['edit', { list: 'later' }], ['query', { list: 'now' }], ['edit', { list: 'later' }]);
  assert.deepEqual(drawnFor(['reload', {}]), [
    'sheet', 'selection', 'history',
    'sheet', 'list now', 'selection', 'history', 'caret',
  ]);
  assert.deepEqual(drawnFor(['select', {}], ['select', {}]), ['active', 'active']);
});
