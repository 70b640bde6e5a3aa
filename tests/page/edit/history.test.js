import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createHistory, MAX_STEPS } from '../../../src/edit/history.js';

// A history on a clock the test moves, with the editor's text and caret kept beside it.
function editor(start = '') {
  let clock = 1_000_000;
  const h = createHistory(() => clock);
  const ed = { text: start, sel: { s: start.length, e: start.length } };
  h.reset(ed.text, ed.sel);
  const step = (kind, text, caret = text.length, wait = 100) => {
    clock += wait;
    const before = { ...ed.sel };
    ed.text = text;
    ed.sel = { s: caret, e: caret };
    h.record(kind, before, ed.text, ed.sel);
  };
  const back = (r) => {
    if (!r) return null;
    ed.text = r.text;
    ed.sel = { s: r.s, e: r.e };
    return `${r.text}@${r.s}`;
  };
  return { h, ed, step, undo: () => back(h.undo()), redo: () => back(h.redo()) };
}

test('typing within the merge window is one step that undo takes back whole', () => {
  const x = editor('x');
  for (const text of ['xa', 'xab', 'xabc']) x.step('typing', text, text.length, 999);
  assert.equal(x.h.hist.length, 2);
  assert.equal(x.undo(), 'x@1');
  assert.equal(x.undo(), null);
  assert.equal(x.redo(), 'xabc@4');
  assert.equal(x.redo(), null);
});

test('a pause, an edit, an undo or a redo starts a new step', () => {
  const cases = [
    ['pause of exactly the window', (x) => { x.step('typing', 'a'); x.step('typing', 'ab', 2, 1000); }, 3],
    ['typing, Enter, typing', (x) => { x.step('typing', 'a'); x.step('edit', 'a\n'); x.step('typing', 'a\nb'); }, 4],
    ['edits never merge', (x) => { x.step('edit', 'a'); x.step('edit', 'ab'); }, 3],
    ['typing right after a reset', (x) => { x.step('typing', 'a', 1, 1); }, 2],
    ['undo, redo, typing', (x) => { x.step('typing', 'a'); x.step('typing', 'ab', 2, 2000); x.undo(); x.redo(); x.step('typing', 'abc', 3, 1); }, 4],
  ];
  for (const [what, run, entries] of cases) {
    const x = editor();
    run(x);
    assert.equal(x.h.hist.length, entries, what);
  }
});

test('an edit after an undo drops the steps that could have been redone', () => {
  const x = editor();
  x.step('edit', 'a');
  x.step('edit', 'ab');
  assert.equal(x.undo(), 'a@1');
  x.step('typing', 'ax', 2);
  assert.equal(x.h.canRedo(), false);
  assert.equal(x.redo(), null);
  assert.equal(x.undo(), 'a@1');
  assert.equal(x.undo(), '@0');
});

test('undo puts the caret where it stood before the change', () => {
  const x = editor('hello');
  x.ed.sel = { s: 2, e: 4 };
  x.step('edit', 'he!o', 3);
  assert.deepEqual(x.h.undo(), { text: 'hello', s: 2, e: 4 });
  assert.deepEqual(x.h.redo(), { text: 'he!o', s: 3, e: 3 });
});

test('the history keeps the newest 400 entries, so 399 steps undo in a row', () => {
  const x = editor();
  for (let i = 1; i <= MAX_STEPS; i++) x.step('edit', String(i));
  assert.equal(x.h.hist.length, MAX_STEPS);
  let undone = 0;
  while (x.undo()) undone++;
  assert.equal(undone, MAX_STEPS - 1);
  assert.equal(x.ed.text, '1');
});

test('after a reset there is nothing to undo or redo', () => {
  const x = editor('note');
  assert.equal(x.h.canUndo(), false);
  assert.equal(x.h.canRedo(), false);
  assert.deepEqual(x.h.hist, [{ text: 'note', s: 4, e: 4, before: { s: 4, e: 4 }, kind: 'init' }]);
});
