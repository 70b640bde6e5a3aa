// The line editor on the real program with real key events: results follow the typing, lists
// continue and renumber, boxes tick, Tab indents, undo and redo, dead keys, paste, saving.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, python, root, sleep, waitFor } from './harness.js';
import { keys, notesOf, read, withNote } from './notes-fixture.js';

const noteFile = (app, name) => join(notesOf(app.folders), `${name}.calc`);

// The editor's lines as shown, with the selection marked by one "|" (a caret) or two.
const shown = (app) =>
  app.script(`
    const ed = document.getElementById('ed');
    const lines = [...ed.children];
    const sel = getSelection();
    const before = (i) => lines.slice(0, i).reduce((n, line) => n + line.textContent.length + 1, 0);
    const offset = (node, at) => {
      if (node === ed) return before(at);
      const i = lines.findIndex((line) => line.contains(node));
      const range = document.createRange();
      range.setStart(lines[i], 0);
      range.setEnd(node, at);
      return before(i) + range.toString().length;
    };
    const text = lines.map((line) => line.textContent).join('\\n');
    const [s, e] = [offset(sel.anchorNode, sel.anchorOffset), offset(sel.focusNode, sel.focusOffset)].sort((a, b) => a - b);
    return s === e ? text.slice(0, s) + '|' + text.slice(s) : text.slice(0, s) + '|' + text.slice(s, e) + '|' + text.slice(e);
  `);
const result = (app, line) => app.script(`return document.querySelector('#res [data-i="${line}"]').textContent`);
const dimmed = (app) =>
  app.script(`return ['undoBtn', 'redoBtn'].map((id) => document.getElementById(id).classList.contains('dim'))`);

test('typing updates results and reaches the file; paste, copy and cut are plain text; dead keys compose once', async (t) => {
  const app = await launch(t, { prepare: withNote('Rechnung', 'Rechnung\nx = 2 * 3') });
  const file = noteFile(app, 'Rechnung');
  assert.equal(await result(app, 1), '6');
  await keys(app, Key.chord(Key.CONTROL, Key.END), ' + 1');
  assert.equal(await shown(app), 'Rechnung\nx = 2 * 3 + 1|');
  assert.equal(await result(app, 1), '7');
  assert.equal(read(file), 'Rechnung\nx = 2 * 3', 'not written at once');
  await waitFor(() => read(file) === 'Rechnung\nx = 2 * 3 + 1', 'the typed text in the file');

  await app.helper(python, ['-B', join(root, 'tests', 'e2e', 'clipboard-owner.py'), 'a\r\nb']);
  await keys(app, Key.chord(Key.SHIFT, Key.ENTER), Key.chord(Key.CONTROL, 'v'));
  assert.equal(await shown(app), 'Rechnung\nx = 2 * 3 + 1\na\nb|');

  await app.xdotool('search', '--onlyvisible', '--name', '^Quillsum$', 'windowfocus', '--sync');
  await app.xdotool('key', 'dead_circumflex', 'e');
  await waitFor(async () => (await shown(app)) === 'Rechnung\nx = 2 * 3 + 1\na\nbê|', 'the composed character');
  await waitFor(() => read(file) === 'Rechnung\nx = 2 * 3 + 1\na\nbê', 'the composed text in the file');

  // Copy and cut put the selected characters on the clipboard; cut takes them out of the note.
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.chord(Key.SHIFT, Key.END), Key.chord(Key.CONTROL, 'c'));
  await keys(app, Key.END, Key.chord(Key.CONTROL, 'v'));
  assert.equal(await shown(app), 'RechnungRechnung|\nx = 2 * 3 + 1\na\nbê');
  await keys(app, Key.ARROW_DOWN, Key.chord(Key.SHIFT, Key.HOME), Key.chord(Key.CONTROL, 'x'));
  assert.equal(await shown(app), 'RechnungRechnung\n|\na\nbê');
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.chord(Key.CONTROL, 'v'));
  assert.equal(await shown(app), 'RechnungRechnung\n\na\nbêx = 2 * 3 + 1|');
  // The new title renames the file.
  const renamed = noteFile(app, 'RechnungRechnung');
  await waitFor(() => read(renamed) === 'RechnungRechnung\n\na\nbêx = 2 * 3 + 1', 'the cut and pasted text in the file');
});

test('Backspace and Delete take whole characters, join lines and replace a selection', async (t) => {
  const app = await launch(t, { prepare: withNote('Zeichen', 'ab\u{1F600}c\ne\u0301x\n3 m') });
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.END, Key.BACK_SPACE, Key.BACK_SPACE);
  assert.equal(await shown(app), 'ab|\ne\u0301x\n3 m');
  await keys(app, Key.DELETE);
  assert.equal(await shown(app), 'ab|e\u0301x\n3 m');
  await keys(app, Key.END, Key.BACK_SPACE, Key.BACK_SPACE);
  assert.equal(await shown(app), 'ab|\n3 m');
  await keys(app, Key.ARROW_DOWN, Key.HOME, Key.BACK_SPACE);
  assert.equal(await shown(app), 'ab|3 m');
  assert.equal(await result(app, 0), '');
  await keys(app, Key.chord(Key.SHIFT, Key.HOME), '4');
  assert.equal(await shown(app), '4|3 m');
  assert.equal(await result(app, 0), '43 m');
  await keys(app, Key.chord(Key.CONTROL, 'a'), 'q');
  assert.equal(await shown(app), 'q|');
});

test('Enter continues and ends lists, numbers follow, Ctrl+Enter ticks and Tab indents', async (t) => {
  const app = await launch(t, { prepare: withNote('Liste', 'Liste') });
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, '- a', Key.ENTER);
  assert.equal(await shown(app), 'Liste\n- a\n- |');
  await keys(app, Key.ENTER);
  assert.equal(await shown(app), 'Liste\n- a\n|');

  await keys(app, '1. a', Key.ENTER);
  assert.equal(await shown(app), 'Liste\n- a\n1. a\n2. |');
  await keys(app, 'b', Key.ENTER, 'c');
  assert.equal(await shown(app), 'Liste\n- a\n1. a\n2. b\n3. c|');
  // Emptying the middle item ends the list there; joining the lines renumbers the last one.
  await keys(app, Key.ARROW_UP, Key.chord(Key.SHIFT, Key.HOME), Key.BACK_SPACE);
  assert.equal(await shown(app), 'Liste\n- a\n1. a\n|\n3. c');
  await keys(app, Key.BACK_SPACE);
  assert.equal(await shown(app), 'Liste\n- a\n1. a|\n2. c');

  await keys(app, Key.chord(Key.CONTROL, Key.ENTER));
  assert.equal(await shown(app), 'Liste\n- a\n1. [ ] a|\n2. c');
  await keys(app, Key.chord(Key.CONTROL, Key.ENTER));
  assert.equal(await shown(app), 'Liste\n- a\n1. [x] a|\n2. c');

  await keys(app, Key.ARROW_DOWN, Key.TAB);
  assert.equal(await shown(app), 'Liste\n- a\n1. [x] a\n  1. c|');
  await keys(app, Key.chord(Key.SHIFT, Key.TAB));
  assert.equal(await shown(app), 'Liste\n- a\n1. [x] a\n2. c|');
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.TAB);
  assert.equal(await shown(app), '  |Liste\n- a\n1. [x] a\n2. c');
});

test('undo and redo step over typing paused for a second, and the buttons follow', async (t) => {
  const app = await launch(t, { prepare: withNote('Verlauf', 'Verlauf\n') });
  assert.deepEqual(await dimmed(app), [true, true]);
  await keys(app, Key.chord(Key.CONTROL, Key.END), '12');
  // The user's pause, longer than the second that joins keys into one step.
  await sleep(1200);
  await keys(app, '34');
  assert.deepEqual(await dimmed(app), [false, true]);
  await keys(app, Key.chord(Key.CONTROL, 'z'));
  assert.equal(await shown(app), 'Verlauf\n12|');
  await keys(app, Key.chord(Key.CONTROL, 'z'));
  assert.equal(await shown(app), 'Verlauf\n|');
  assert.deepEqual(await dimmed(app), [true, false]);
  await keys(app, Key.chord(Key.CONTROL, 'y'));
  assert.equal(await shown(app), 'Verlauf\n12|');
  await keys(app, Key.chord(Key.CONTROL, Key.SHIFT, 'z'));
  assert.equal(await shown(app), 'Verlauf\n1234|');
  assert.deepEqual(await dimmed(app), [false, true]);
  // The buttons leave the editor its focus and caret.
  await (await app.driver.findElement(By.id('undoBtn'))).click();
  assert.equal(await shown(app), 'Verlauf\n12|');
  await keys(app, '5');
  assert.equal(await shown(app), 'Verlauf\n125|');
  assert.deepEqual(await dimmed(app), [false, true]);
  await waitFor(() => read(noteFile(app, 'Verlauf')) === 'Verlauf\n125', 'the text after undo in the file');
});
