import assert from 'node:assert/strict';
import { test } from 'node:test';
import { applyChanges, changeBetween } from '../../../src/edit/changes.js';
import { createHistory, MAX_BYTES, MAX_STEPS } from '../../../src/edit/history.js';

// A history on a clock the test moves, with the editor's text and caret kept beside it.
function editor(start = '', options = {}) {
  let clock = 1_000_000;
  const h = createHistory(() => clock, options);
  const ed = { text: start, sel: { s: start.length, e: start.length } };
  h.reset(ed.sel);
  const step = (kind, text, caret = text.length, wait = 100) => {
    clock += wait;
    const before = { ...ed.sel };
    const change = changeBetween(ed.text, text);
    ed.text = text;
    ed.sel = { s: caret, e: caret };
    h.record(kind, before, [change], ed.sel);
  };
  const back = (r) => {
    if (!r) return null;
    ed.text = applyChanges(ed.text, r.changes);
    ed.sel = { s: r.s, e: r.e };
    return `${ed.text}@${r.s}`;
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
  assert.equal(x.undo(), 'hello@2');
  assert.deepEqual(x.ed.sel, { s: 2, e: 4 });
  assert.equal(x.redo(), 'he!o@3');
  assert.deepEqual(x.ed.sel, { s: 3, e: 3 });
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
  assert.deepEqual(x.h.hist, [{ changes: [], s: 4, e: 4, before: { s: 4, e: 4 }, kind: 'init', bytes: 0 }]);
  assert.equal(x.h.bytes, 0);
});

test('a step holds what it changed, not the text: many edits of a long note stay within the bytes bound', () => {
  const line = 'Posten: 12 kg * 3\n';
  const x = editor(line.repeat(100_000));
  const base = x.ed.text;
  for (let i = 1; i <= MAX_STEPS; i++) {
    const at = (i * 7919) % base.length;
    x.step('edit', `${x.ed.text.slice(0, at)}${i}${x.ed.text.slice(at)}`, at + String(i).length);
  }
  assert.ok(x.h.bytes < 100 * MAX_STEPS, `${x.h.bytes} bytes for ${MAX_STEPS} small edits`);
  while (x.undo());
  assert.equal(x.ed.text.length, base.length + 1);

  // Edits as large as a quarter of the bound: the oldest go, the newest stay undoable.
  const big = editor('', { maxBytes: MAX_BYTES });
  const chunk = 'x'.repeat(MAX_BYTES / 8);
  for (let i = 0; i < 12; i++) big.step('edit', big.ed.text + chunk);
  assert.ok(big.h.bytes <= MAX_BYTES, `${big.h.bytes} bytes kept`);
  let undone = 0;
  while (big.undo()) undone++;
  assert.ok(undone >= 3 && undone < 12, `${undone} steps undone`);
  assert.equal(big.ed.text.length, (12 - undone) * chunk.length);
});
