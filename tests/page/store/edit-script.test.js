// Random edit scripts through the store's edits, each handed over as the change it makes, beside a
// model that keeps whole texts: every text, selection, undo and redo and every result is the same.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fresh, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { applyEdit, canRedo, canUndo, listEdit, openNote, redo, replaceRange, undo } from '../../../src/store/actions.js';
import { applyChange } from '../../../src/edit/changes.js';
import { enterEdit, renumber, tabEdit, toggleEdit } from '../../../src/edit/lists.js';
import { evaluate } from '../../../src/engine/evaluate.js';
import { generator } from '../../seeded.js';

const LINES = ['x = 3 kg', 'x * 2', '1. Brot', '2. Milch', '- [ ] 4 €', '  1. Teil', 'Summe', '', 'Text', 'y = x + 1 kg'];
const CHARS = '0123456789 +*=xy.-[]';

// The history as whole texts: typing in a row merges into one step until an undo or a redo.
function model(text, sel) {
  const m = { hist: [{ text, sel, before: sel, kind: 'init' }], hi: 0, merging: false, sel };
  m.now = () => m.hist[m.hi];
  m.record = (kind, before, next, after) => {
    const top = m.now();
    if (kind === 'typing' && m.hi > 0 && top.kind === 'typing' && m.merging) {
      m.hist[m.hi] = { text: next, sel: after, before: top.before, kind };
    } else {
      m.hist.length = m.hi + 1;
      m.hist.push({ text: next, sel: after, before, kind });
      m.hi++;
    }
    m.sel = after;
    m.merging = true;
  };
  // An undo or a redo with nothing to take back or do again changes nothing.
  m.undo = () => {
    if (m.hi === 0) return;
    m.sel = m.hist[m.hi--].before;
    m.merging = false;
  };
  m.redo = () => {
    if (m.hi === m.hist.length - 1) return;
    m.sel = m.hist[++m.hi].sel;
    m.merging = false;
  };
  return m;
}

// One edit as the editor makes it, both in the store and in the model.
function editBoth(m, g) {
  const { text } = m.now();
  const pos = g.int(text.length + 1);
  const end = Math.min(text.length, pos + g.int(6));
  const renumbered = (edit, kind, before) => {
    const r = renumber(applyChange(text, edit), edit.cs, edit.ce);
    m.record(kind, before, r.text, { s: r.s, e: r.e });
  };
  const ops = [
    () => {
      const insert = g.pick(CHARS);
      const at = pos + insert.length;
      applyEdit({ from: pos, to: pos, insert, sel: { s: at, e: at }, kind: 'typing' }, { s: pos, e: pos });
      renumbered({ from: pos, to: pos, insert, cs: at, ce: at }, 'typing', { s: pos, e: pos });
    },
    () => {
      if (!pos) return;
      applyEdit({ from: pos - 1, to: pos, insert: '', sel: { s: pos - 1, e: pos - 1 }, kind: 'typing' }, { s: pos, e: pos });
      renumbered({ from: pos - 1, to: pos, insert: '', cs: pos - 1, ce: pos - 1 }, 'typing', { s: pos, e: pos });
    },
    () => {
      const insert = Array.from({ length: g.int(3) }, () => g.pick(LINES)).join('\n');
      replaceRange(pos, end, insert, undefined, undefined, { s: pos, e: end });
      const at = pos + insert.length;
      renumbered({ from: pos, to: end, insert, cs: at, ce: at }, 'edit', { s: pos, e: end });
    },
    () => {
      const [change, ...args] = g.pick([[enterEdit, false], [enterEdit, true], [toggleEdit], [tabEdit, false], [tabEdit, true]]);
      const c = change(text, pos, pos, ...args);
      listEdit(change, { s: pos, e: pos }, ...args);
      if (c) renumbered({ from: c.a, to: c.b, insert: c.str, cs: c.cs, ce: c.ce }, 'edit', { s: pos, e: pos });
      // With nothing to do, the selection is taken all the same.
      else m.sel = { s: pos, e: pos };
    },
    () => {
      undo();
      m.undo();
    },
    () => {
      redo();
      m.redo();
    },
  ];
  ops[g.int(ops.length)]();
}

test('edits handed over as changes give the texts, selections, history and results of whole texts', () => {
  for (const seed of [31, 32, 33]) {
    const g = generator(seed);
    fresh();
    const start = Array.from({ length: 6 + g.int(10) }, () => g.pick(LINES)).join('\n');
    context.state.notes = [stored('Plan', start)];
    openNote('id-Plan', 0);
    const m = model(context.text, context.sel);
    for (let i = 0; i < 800; i++) {
      editBoth(m, g);
      const where = `seed ${seed}, step ${i}`;
      const top = m.now();
      assert.deepEqual([context.text, context.sel], [top.text, m.sel], where);
      assert.deepEqual([canUndo(), canRedo()], [m.hi > 0, m.hi < m.hist.length - 1], where);
      assert.deepEqual(context.last.lines, evaluate(context.text).lines, where);
    }
  }
});
