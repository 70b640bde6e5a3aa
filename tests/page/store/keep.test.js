import assert from 'node:assert/strict';
import { test } from 'node:test';
import { context } from '../../../src/context.js';
import { keepText } from '../../../src/store/notes.js';

const { state } = context;
const note = (id, text) => ({ id, file: id, text, updated: 1, mtime: 1, dirty: false });

test('the open note takes the editor text when it differs', () => {
  state.notes = [note('a', 'old'), note('b', 'other')];
  state.active = 'a';
  assert.equal(keepText('old', 50), null);
  assert.equal(state.notes[0].dirty, false);
  assert.equal(keepText('new', 50), state.notes[0]);
  assert.deepEqual(state.notes[0], { id: 'a', file: 'a', text: 'new', updated: 50, mtime: 1, dirty: true });
  assert.deepEqual(state.notes[1], note('b', 'other'));
});

test('text typed after the open note went away becomes the open note again', () => {
  for (const active of ['gone', null]) {
    state.notes = [note('b', 'other')];
    state.active = active;
    const kept = keepText('typed', 70);
    assert.equal(state.notes.length, 2);
    assert.equal(state.notes[1], kept);
    assert.equal(state.active, kept.id);
    assert.notEqual(kept.id, 'b');
    assert.equal(kept.file, undefined);
    assert.deepEqual([kept.text, kept.updated, kept.dirty], ['typed', 70, true]);
    assert.equal(keepText('typed', 80), null, 'and it is the open note from then on');
  }
});
