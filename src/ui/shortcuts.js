// The named commands as data: the editor's keys, the page's shortcuts and the file menu's
// entries all run these rows. A row names its key in lower case; `ctrl` (the Ctrl or the Meta
// key) and `shift` must be as the row says where it says so, and count not where it is silent.
// `run(env)` gets what its caller can do: the editor's `sel()` and `anchor()`, the page's `print()`, `search()`,
// `close()`, `help()`, `toList()` and `quit()`. A row without `run` only refuses the platform's own doing of
// the key; one with `keepDefault` leaves it; one without `key` is run by its name only (the file menu).
import { tabEdit, toggleEdit } from '../edit/lists.js';
import { context } from '../context.js';
import { addNote, chooseFolder, jumpTo, listEdit, placeCaret, redo, saveNow, undo, updateRates } from '../store/actions.js';
import { blankNote } from '../store/notes.js';
import { exportNote, importFile, openFolder } from '../store/transfer.js';
import { t } from '../texts/texts.js';

export const COMMANDS = [
  { name: 'toggleBox', key: 'enter', ctrl: true, scope: 'editor', run: (env) => listEdit(toggleEdit, env.sel()) },
  { name: 'undo', key: 'z', ctrl: true, shift: false, scope: 'editor', run: () => undo() },
  { name: 'redo', key: 'z', ctrl: true, shift: true, scope: 'editor', run: () => redo() },
  { name: 'redo', key: 'y', ctrl: true, scope: 'editor', run: () => redo() },
  { name: 'indent', key: 'tab', shift: false, scope: 'editor', run: (env) => listEdit(tabEdit, env.sel(), false) },
  { name: 'outdent', key: 'tab', shift: true, scope: 'editor', run: (env) => listEdit(tabEdit, env.sel(), true) },
  // The note's start and end, which the platform would look for among the drawn lines only.
  { name: 'toStart', key: 'home', ctrl: true, shift: false, scope: 'editor', run: () => jumpTo(0) },
  { name: 'toEnd', key: 'end', ctrl: true, shift: false, scope: 'editor', run: () => jumpTo(context.text.length) },
  { name: 'selectToStart', key: 'home', ctrl: true, shift: true, scope: 'editor', run: (env) => jumpTo(0, env.anchor()) },
  { name: 'selectAll', key: 'a', ctrl: true, shift: false, scope: 'editor', run: () => placeCaret(0, context.text.length) },
  { name: 'selectToEnd', key: 'end', ctrl: true, shift: true, scope: 'editor', run: (env) => jumpTo(context.text.length, env.anchor()) },
  // The platform's text formatting has no place in a plain-text note.
  { name: 'bold', key: 'b', ctrl: true, scope: 'editor' },
  { name: 'italic', key: 'i', ctrl: true, scope: 'editor' },
  { name: 'underline', key: 'u', ctrl: true, scope: 'editor' },
  { name: 'close', key: 'escape', scope: 'page', keepDefault: true, run: (env) => env.close() },
  // Escape never traps the keyboard in the note: it leaves for the note list.
  { name: 'toList', key: 'escape', scope: 'page', keepDefault: true, run: (env) => env.toList() },
  { name: 'help', key: 'f1', scope: 'page', run: (env) => env.help() },
  // Through the close sequence, as the window's close button: every change is written first.
  { name: 'quit', key: 'q', ctrl: true, scope: 'page', run: (env) => env.quit() },
  { name: 'search', key: 'k', ctrl: true, scope: 'page', run: (env) => env.search() },
  { name: 'search', key: 'f', ctrl: true, shift: true, scope: 'page', run: (env) => env.search() },
  { name: 'save', key: 's', ctrl: true, scope: 'page', run: () => saveNow() },
  { name: 'new', key: 'n', ctrl: true, scope: 'page', run: () => addNote(blankNote()) },
  // WebKitGTK's view has no print key of its own, so the page gives Ctrl+P the print command.
  { name: 'print', key: 'p', ctrl: true, scope: 'page', run: (env) => env.print() },
  { name: 'import', scope: 'page', run: () => importFile() },
  { name: 'export', scope: 'page', run: () => exportNote(false) },
  { name: 'exportRes', scope: 'page', run: () => exportNote(true) },
  { name: 'folder', scope: 'page', run: () => chooseFolder() },
  { name: 'openFolder', scope: 'page', run: () => openFolder() },
  { name: 'rates', scope: 'page', run: () => updateRates() },
];

// WebKitGTK names Shift+Tab (GTK's ISO_Left_Tab) "Unidentified"; its key code still says Tab.
const keyName = (event) => String(event.key === 'Unidentified' ? event.code : event.key).toLowerCase();

const fits = (row, key, event) =>
  row.key === key &&
  (row.ctrl === undefined || row.ctrl === (event.ctrlKey || event.metaKey)) &&
  (row.shift === undefined || row.shift === event.shiftKey);

// Every row of `scope` a key event fits, in table order.
export function commandsFor(event, scope) {
  const key = keyName(event);
  return COMMANDS.filter((row) => row.scope === scope && fits(row, key, event));
}

// The row of a command that the file menu or a button runs by its name.
export const command = (name) => COMMANDS.find((row) => row.name === name);

// The key of a command as its menu entry shows it ("Strg+P"); empty for a command without one.
export function keyHint(name) {
  const row = command(name);
  if (!row?.key) return '';
  const key = row.key.length === 1 ? row.key.toUpperCase() : row.key.replace(/^./, (c) => c.toUpperCase());
  return row.ctrl ? `${t('keyCtrl')}+${key}` : key;
}
