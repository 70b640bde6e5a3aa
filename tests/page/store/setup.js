// Shared by the store suites: the fake host first, then a fresh page state and the notices.
import { reset } from '../fake-host.js';
import { context } from '../../../src/context.js';
import { setLang } from '../../../src/engine/index.js';
import { changeBetween } from '../../../src/edit/changes.js';
import { applyEdit, mergedIn } from '../../../src/store/actions.js';
import { on } from '../../../src/store/events.js';
import { resetState } from '../../../src/store/notes.js';
import { forgetAll } from '../../../src/store/oversize.js';

export const notices = [];
on('notice', (text) => notices.push(text));
// As the start-up wires it: a merged note's text reaches its editor.
on('merged', mergedIn);

export const DIR = '/home/ann/Documents/Quillsum';

export function fresh({ lang = 'de', notesDir = DIR } = {}) {
  reset();
  notices.length = 0;
  setLang(lang);
  context.notesDir = notesDir;
  context.storedDir = null;
  resetState();
  forgetAll();
}

// Lets every answered request and what follows from it run (timers are left alone).
// An edit that makes `text` of the open note, handed to the store as the editor hands its edits.
export const editTo = ({ text, ...edit }, before) => applyEdit({ ...changeBetween(context.text, text), ...edit }, before);

export const settle = () => new Promise((done) => setImmediate(done));

// A stored note as loading makes it.
export const stored = (file, text, modified = 500) => ({
  id: `id-${file}`,
  file,
  text,
  updated: modified,
  mtime: modified,
  eol: '\n',
  onDisk: { modified, size: Buffer.byteLength(text), text },
  versions: [{ text, seq: 1 }],
  dirty: false,
});
