import assert from 'node:assert/strict';
import { test } from 'node:test';
import { applyChanges, compose, inverseAll, spanOf, withRemoved } from '../../../src/edit/changes.js';
import { generator } from '../../seeded.js';

// A random change of `text`, often next to or inside the one before, as typing makes them.
function changeOf(text, int, near = null) {
  const from = near && int(2) ? Math.min(text.length, Math.max(0, near.from + int(near.insert.length + 3) - 1)) : int(text.length + 1);
  const to = Math.min(text.length, from + int(3));
  return withRemoved(text, { from, to, insert: 'ab\nc'.slice(0, int(4)) });
}

test('changes one after another: joined, taken back and spanned as applying them one by one does', () => {
  const { int } = generator(7);
  for (let i = 0; i < 3000; i++) {
    const start = 'x = 1\ny\n\nzz'.slice(0, 2 + int(9));
    const list = [];
    let text = start;
    for (let k = 0, n = 1 + int(4); k < n; k++) {
      const c = changeOf(text, int, list[list.length - 1]);
      list.push(c);
      text = applyChanges(text, [c]);
    }
    const where = JSON.stringify({ start, list });
    assert.equal(applyChanges(text, inverseAll(list)), start, `undo of ${where}`);
    const { from, to, length } = spanOf(list);
    assert.equal(text.slice(0, from), start.slice(0, from), `before the span of ${where}`);
    assert.equal(text.slice(from + length), start.slice(to), `after the span of ${where}`);
    const [p, c] = list;
    const joined = c && compose(p, c);
    if (joined) {
      assert.equal(applyChanges(start, [joined]), applyChanges(start, [p, c]), `joined ${where}`);
      assert.equal(applyChanges(applyChanges(start, [joined]), inverseAll([joined])), start, `joined undone ${where}`);
    }
  }
});
