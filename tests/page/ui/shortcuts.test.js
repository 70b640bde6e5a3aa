import { test } from 'node:test';
import assert from 'node:assert/strict';
import { COMMANDS, command, commandsFor, keyHint } from '../../../src/ui/shortcuts.js';
import { setLang } from '../../../src/engine/index.js';

const key = (name, mods = {}) => ({ key: name, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });
const ctrl = { ctrlKey: true };
const meta = { metaKey: true };

// [event, the actions it runs, whether the default is prevented]
const CASES = [
  [key('Escape'), ['close', 'toList'], false],
  [key('Escape', { shiftKey: true }), ['close', 'toList'], false],
  [key('F1'), ['help'], true],
  [key('q', ctrl), ['quit'], true],
  [key('Q', { ...ctrl, shiftKey: true }), ['quit'], true],
  [key('q'), [], false],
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
    const rows = commandsFor(event, 'page');
    const name = JSON.stringify(event);
    assert.deepEqual(rows.map((row) => row.name), acts, name);
    assert.equal(rows.some((row) => !row.keepDefault), prevented, name);
  }
});

// [event, the editor commands it runs] (the editor refuses the default of every one)
const EDITOR_CASES = [
  [key('z', ctrl), ['undo']],
  [key('Z', { ...ctrl, shiftKey: true }), ['redo']],
  [key('z', meta), ['undo']],
  [key('y', ctrl), ['redo']],
  [key('z'), []],
  [key('Enter', ctrl), ['toggleBox']],
  [key('Enter'), []],
  [key('Tab'), ['indent']],
  [key('Tab', ctrl), ['indent']],
  [key('Tab', { shiftKey: true }), ['outdent']],
  // WebKitGTK's Shift+Tab
  [{ ...key('Unidentified', { shiftKey: true }), code: 'Tab' }, ['outdent']],
  [key('b', ctrl), ['bold']],
  [key('B', { ...ctrl, shiftKey: true }), ['bold']],
  [key('s', ctrl), []],
];

test('the editor commands a key runs', () => {
  for (const [event, names] of EDITOR_CASES) {
    assert.deepEqual(commandsFor(event, 'editor').map((row) => row.name), names, JSON.stringify(event));
  }
});

test('the file menu, the buttons and the keys run one row per command name', () => {
  for (const name of ['new', 'import', 'export', 'exportRes', 'print', 'folder', 'openFolder', 'rates', 'save']) {
    assert.equal(command(name), COMMANDS.find((row) => row.name === name && row.scope === 'page'), name);
  }
  assert.deepEqual(commandsFor(key('n', ctrl), 'page'), [command('new')]);
  assert.deepEqual(commandsFor(key('p', ctrl), 'page'), [command('print')]);
});

test('a menu entry shows its command\'s key in the language in force', () => {
  const CASES = [
    // [language, command, hint]
    ['de', 'print', 'Strg+P'],
    ['en', 'print', 'Ctrl+P'],
    ['de', 'new', 'Strg+N'],
    ['en', 'help', 'F1'],
    ['de', 'export', ''],
    ['de', 'unknown', ''],
  ];
  for (const [lang, name, hint] of CASES) {
    setLang(lang);
    assert.equal(keyHint(name), hint, `${lang} ${name}`);
  }
  setLang('de');
});
