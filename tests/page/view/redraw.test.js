import { test } from 'node:test';
import assert from 'node:assert/strict';
import { changed } from '../../../src/store/events.js';
import { init } from '../../../src/view/dom/redraw.js';

const drawn = [];
const step = (name) => () => drawn.push(name);
init({
  ...Object.fromEntries(['top', 'texts', 'settings', 'sheet', 'selection', 'active', 'history', 'caret'].map((name) => [name, step(name)])),
  list: { now: step('list now'), later: step('list later') },
});

// What one event's changes draw, once its handlers are done.
async function drawnFor(...changes) {
  drawn.length = 0;
  for (const [kind, what] of changes) changed(kind, what);
  assert.deepEqual(drawn, [], 'nothing is drawn while the event is handled');
  await Promise.resolve();
  return [...drawn];
}

test('each kind of change draws its steps in order', async () => {
  const CASES = [
    [[['edit', { lines: true, sel: true, list: 'later' }]], ['sheet', 'list later', 'selection', 'history', 'caret']],
    [[['edit', { sel: true }]], ['sheet', 'selection', 'history', 'caret']],
    [[['open', { list: 'now' }]], ['top', 'sheet', 'list now', 'selection', 'history']],
    [[['find', { list: 'now' }]], ['top', 'sheet', 'list now', 'selection', 'history', 'caret']],
    [[['start', { list: 'now' }]], ['top', 'texts', 'settings', 'sheet', 'list now', 'selection', 'history']],
    [[['lang', { list: 'now' }]], ['texts', 'settings', 'sheet', 'list now', 'selection', 'history']],
    [[['reload', {}]], ['sheet', 'selection', 'history']],
    [[['setting', {}]], ['settings', 'sheet']],
    [[['query', { list: 'now' }]], ['sheet', 'list now']],
    [[['select', {}]], ['active']],
    [[['caret', {}]], ['selection']],
  ];
  for (const [changes, steps] of CASES) assert.deepEqual(await drawnFor(...changes), steps, changes[0][0]);
});

test("the changes of one event are drawn once, in the steps' order; a list now wins over later", async () => {
  assert.deepEqual(
    await drawnFor(['caret', {}], ['edit', { list: 'later' }], ['query', { list: 'now' }], ['edit', { list: 'later' }]),
    ['sheet', 'list now', 'selection', 'history', 'caret'],
  );
  assert.deepEqual(await drawnFor(['select', {}], ['select', {}]), ['active']);
  assert.deepEqual(await drawnFor(), []);
});
