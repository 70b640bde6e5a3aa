import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HeightMap, rowsOf } from '../../../src/view/heights.js';
import { covers, rangesOf, windowOf } from '../../../src/view/viewport.js';

test('a line wraps after spaces, lets spaces hang at a row\'s end and breaks a long word anywhere', () => {
  const cases = [
    ['', 10, 0, 1],
    ['abcdefghij', 10, 0, 1],
    ['abcde fghijk', 10, 0, 2],
    // the spaces after a full row hang over it
    ['abcdefghij     klm', 10, 0, 2],
    ['abcdefghij', 10, 0, 1],
    // a word longer than a row is broken where the row ends
    ['abcdefghijklmnopqrstuvwxy', 10, 0, 3],
    ['aaa bbb ccc ddd eee fff', 8, 0, 3],
    // a hanging list item: the rows after the first are narrower
    ['- aaaa bbbb cccc dddd', 10, 2, 4],
    // a tab takes four columns
    ['\taaaaaaa', 10, 0, 2],
  ];
  for (const [raw, cols, indent, rows] of cases) assert.equal(rowsOf(raw, cols, indent), rows, JSON.stringify(raw));
});

test('the height map keeps its sums through splices and changes, and finds the line at a height', () => {
  const map = new HeightMap();
  map.splice(0, 0, [22, 22, 44, 22]);
  assert.deepEqual([map.top(0), map.top(2), map.top(3), map.total()], [0, 44, 88, 110]);
  assert.deepEqual([-5, 0, 21.9, 22, 60, 88, 500].map((y) => map.lineAt(y)), [0, 0, 0, 1, 2, 3, 3]);
  map.splice(1, 2, [66]);
  assert.deepEqual([map.length, map.top(1), map.top(2), map.total()], [3, 22, 88, 110]);
  map.set(0, 44);
  assert.deepEqual([map.top(1), map.total()], [44, 132]);
  map.splice(3, 0, [22, 22]);
  assert.deepEqual([map.length, map.total(), map.lineAt(140)], [5, 176, 3]);
  map.splice(0, 5, []);
  assert.deepEqual([map.length, map.total()], [0, 0]);
});

test('the sums equal a fresh sum after random splices and changes', () => {
  let seed = 7;
  const rand = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const map = new HeightMap();
  const model = [];
  for (let k = 0; k < 2000; k++) {
    if (rand(3) === 0 && model.length) {
      const i = rand(model.length);
      const h = 22 * (1 + rand(3));
      model[i] = h;
      map.set(i, h);
    } else {
      const at = rand(model.length + 1);
      const count = rand(Math.min(4, model.length - at) + 1);
      const add = Array.from({ length: rand(4) }, () => 22 * (1 + rand(3)));
      model.splice(at, count, ...add);
      map.splice(at, count, add);
    }
    const i = rand(model.length + 1);
    const want = model.slice(0, i).reduce((a, b) => a + b, 0);
    assert.equal(map.top(i), want, `step ${k}`);
  }
});

test('the lines drawn are the window in sight with its margin and the selection\'s lines with a neighbour each', () => {
  const map = new HeightMap();
  map.splice(0, 0, Array(1000).fill(22));
  // 220 px in sight from line 100, a margin of 220 px
  const win = windowOf(map, 2200, 2420, 220);
  assert.deepEqual(win, [90, 121]);
  assert.ok(covers(map, win, 2200, 2420, 110));
  assert.ok(!covers(map, win, 2200 + 150, 2420 + 150, 110));
  assert.ok(covers(map, [0, 1000], 0, 50000, 220), 'the whole note covers anything beyond its end');
  assert.deepEqual(rangesOf(win, [0, 999, 95], 1000), [[0, 2], [90, 121], [998, 1000]]);
  // a selection line next to the window joins it
  assert.deepEqual(rangesOf(win, [122], 1000), [[90, 124]]);
  assert.deepEqual(rangesOf([0, 0], [], 0), []);
});
