import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shortcutsFor } from '../../../src/ui/shortcuts.js';

const key = (name, mods = {}) => ({ key: name, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });
const ctrl = { ctrlKey: true };
const meta = { metaKey: true };

// [event, the actions it runs, whether the default is prevented]
const CASES = [
  [key('Escape'), ['close'], false],
  [key('Escape', { shiftKey: true }), ['close'], false],
  [key('k', ctrl), ['search'], true],
  [key('K', { ...ctrl, shiftKey: true }), ['search'], true],
  [key('k', meta), ['search'], true],
  [key('F', { ...ctrl, shiftKey: true }), ['search'], true],
  [key('f', ctrl), [], false],
  [key('s', ctrl), ['save'], true],
  [key('S', ctrl), ['save'], true],
  [key('s', meta), ['save'], true],
  [key('n', ctrl), ['new'], true],
  [key('k'), [], false],
  [key('s'), [], false],
  [key('n', { shiftKey: true }), [], false],
  [key('p', ctrl), ['print'], true],
  [key('p'), [], false],
  [key('z', ctrl), [], false],
];

test('the global shortcuts a key runs, and whether it keeps its default', () => {
  for (const [event, acts, prevented] of CASES) {
    const rows = shortcutsFor(event);
    const name = JSON.stringify(event);
    assert.deepEqual(rows.map((row) => row.act), acts, name);
    assert.equal(rows.some((row) => row.prevent), prevented, name);
  }
});
