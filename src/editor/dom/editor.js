// The line editor's input: the note is the string `context.text` with the selection
// `context.sel`, and the element only shows it. What the platform changes in the element is read
// back into an edit, every edit of our own is computed on the string, and each goes to the store
// as one action; the view draws the state again.
import { context } from '../../context.js';
import {
  applyEdit, canRedo, canUndo, listEdit, redo, replaceRange, takeSelection, undo,
} from '../../store/actions.js';
import { els } from '../../view/dom/elements.js';
import { drawnStarts, gapLines, updateActive } from '../../view/dom/sheet.js';
import { editorChanges } from '../../view/dom/watch.js';
import { changeBetween } from '../../edit/changes.js';
import { lineAt, lineStarts } from '../../edit/lines.js';
import { enterEdit, hitsBox, toggleEdit } from '../../edit/lists.js';
import { NBSP, readChanged, serialize } from './readback.js';

let ed = null;
// The editor's rows of the command table that a key event fits, handed in by the start-up.
let commandsOf = () => [];
let composing = false;

// The element read back with the offsets of `points`: only the lines the view's observer saw
// change since the text was drawn, when it can tell.
// The lines that are not drawn are read from the text they were drawn from, a gap element
// standing for each stretch of them.
function readDom(points) {
  const drawn = editorChanges();
  if (drawn.text === null) return serialize(ed, points);
  drawn.starts ??= drawnStarts(drawn.text) ?? lineStarts(drawn.text);
  const { text, starts } = drawn;
  if (!drawn.all) {
    const spanOf = (node) => {
      const gap = gapLines(node);
      return gap ? gap[1] - gap[0] : 1;
    };
    const read = readChanged(ed, text, starts, drawn.changed, points, spanOf);
    if (read) return read;
  }
  const gapText = (node) => {
    const gap = gapLines(node);
    return gap && text.slice(starts[gap[0]], gap[1] < starts.length ? starts[gap[1]] - 1 : text.length);
  };
  return serialize(ed, points, gapText);
}

// The element and the document selection read back, with the offsets of further `points`.
function selRead(points = []) {
  const ds = document.getSelection();
  if (!ds || !ds.rangeCount || !ed.contains(ds.anchorNode)) return null;
  const read = readDom([
    { node: ds.anchorNode, offset: ds.anchorOffset },
    { node: ds.focusNode, offset: ds.focusOffset },
    ...points,
  ]);
  const [a, f, ...pts] = read.pts;
  const anchor = a ?? read.text.length;
  const focus = f ?? anchor;
  return { ...read, s: Math.min(anchor, focus), e: Math.max(anchor, focus), pts };
}

function domSel() {
  const d = selRead();
  return d && { text: d.text, s: d.s, e: d.e, change: d.change };
}

// The selection an edit of our own starts from: the element's, else the state's.
function curSel() {
  const d = domSel();
  return d ? { s: d.s, e: d.e } : context.sel;
}

// What the platform changed in the element, as an edit of the text: the lines read back say
// where, else the text read back whole is compared with the note's.
function syncFromDom() {
  const read = domSel() ?? readDom([]);
  const sel = read.s === undefined ? { s: read.text.length, e: read.text.length } : { s: read.s, e: read.e };
  const change = read.change?.of === context.text ? read.change : changeBetween(context.text, read.text);
  applyEdit({ from: change.from, to: change.to, insert: change.insert, sel, kind: 'typing' });
}

// Key events still on their way, and what the platform has changed in the element but the
// editor has not read back: the close takes them before it writes. Input counts as done once
// none has come for a short while.
const INPUT_QUIET_MS = 100;
let inputs = 0;

export async function takePendingInput() {
  for (;;) {
    const seen = inputs;
    const drawn = editorChanges();
    if (!composing && (drawn.all || drawn.changed.size)) syncFromDom();
    await new Promise((done) => setTimeout(done, INPUT_QUIET_MS));
    if (inputs === seen) return;
  }
}

const atSel = (change, ...args) => listEdit(change, curSel(), ...args);

// Where the selection was started, read back, else the state's selection start.
function anchorOf() {
  const ds = document.getSelection();
  if (!ds || !ds.rangeCount || !ed.contains(ds.anchorNode)) return context.sel.s;
  return readDom([{ node: ds.anchorNode, offset: ds.anchorOffset }]).pts[0] ?? context.sel.s;
}

// The editor's commands of the command table see the selection read back.
const env = { sel: curSel, anchor: anchorOf };

function onKeyDown(event) {
  if (event.isComposing || composing) return;
  for (const row of commandsOf(event)) {
    event.preventDefault();
    row.run?.(env);
  }
}

// The platform's own changes of these kinds are refused; some are done on the text instead.
const INPUT_TYPES = {
  insertParagraph: () => atSel(enterEdit, false),
  insertLineBreak: () => atSel(enterEdit, true),
  historyUndo: () => undo(),
  historyRedo: () => redo(),
  insertFromDrop: null,
  deleteByDrag: null,
};

// A typed character or the deletion of one goes straight into the text, over the range the
// platform names for it: the change its editing would make to the element, read back, but without
// that editing's passes over a long note's whole element.
const DIRECT = {
  insertText: (event) => (event.data && !/[\r\n]/.test(event.data) ? event.data.replace(NBSP, ' ') : null),
  deleteContentBackward: () => '',
  deleteContentForward: () => '',
};

function typeDirect(event) {
  const type = event.inputType;
  if (composing || event.isComposing || !Object.hasOwn(DIRECT, type)) return;
  const str = DIRECT[type](event);
  if (str === null) return;
  const [range] = event.getTargetRanges();
  if (!range) return;
  const d = selRead([
    { node: range.startContainer, offset: range.startOffset },
    { node: range.endContainer, offset: range.endOffset },
  ]);
  // The element must still show the text, else the platform's change is read back as usual.
  if (!d || d.text !== context.text || d.pts.includes(null)) return;
  const [a, b] = d.pts;
  event.preventDefault();
  const at = a + str.length;
  applyEdit({ from: a, to: b, insert: str, sel: { s: at, e: at }, kind: 'typing' }, { s: d.s, e: d.e });
}

function onBeforeInput(event) {
  const type = event.inputType;
  if (!type.startsWith('format') && !Object.hasOwn(INPUT_TYPES, type)) {
    typeDirect(event);
    return;
  }
  event.preventDefault();
  INPUT_TYPES[type]?.();
}

function onInput(event) {
  if (event.isComposing || composing) return;
  syncFromDom();
}

function onPaste(event) {
  event.preventDefault();
  const str = (event.clipboardData?.getData('text/plain') ?? '').replace(/\r\n?/g, '\n');
  const sel = curSel();
  replaceRange(sel.s, sel.e, str, undefined, undefined, sel);
}

// Copy and cut put the selected characters of the text on the clipboard, never the markup.
function copySelection(event) {
  const sel = curSel();
  if (sel.s === sel.e) return null;
  event.preventDefault();
  event.clipboardData.setData('text/plain', context.text.slice(sel.s, sel.e));
  return sel;
}

function onCut(event) {
  const sel = copySelection(event);
  if (sel) replaceRange(sel.s, sel.e, '', undefined, undefined, sel);
}

function onClick() {
  const sel = curSel();
  if (sel.s !== sel.e) return;
  const { line, col } = lineAt(context.text, sel.s);
  if (hitsBox(line, col)) listEdit(toggleEdit, sel);
}

// The selection is taken over only while the element still shows the text: a change the
// platform has made but not yet reported leaves `sel` as the step's `before`.
function onSelectionChange() {
  if (!composing && document.activeElement === ed) {
    const d = domSel();
    if (d && d.text === context.text) {
      if (d.s !== context.sel.s || d.e !== context.sel.e) takeSelection({ s: d.s, e: d.e });
      else updateActive();
      return;
    }
  }
  updateActive();
}

// The undo and redo buttons as the history stands.
export function showHistory() {
  els.undoBtn.classList.toggle('dim', !canUndo());
  els.redoBtn.classList.toggle('dim', !canRedo());
}

// A drop changes nothing; a mousedown on a history button leaves the editor its focus and selection.
const prevent = (event) => event.preventDefault();

export function init(commands) {
  ({ ed } = els);
  commandsOf = commands;
  const handlers = {
    compositionstart: () => {
          composing = true;
    },
    compositionend: () => {
      composing = false;
      syncFromDom();
    },
    input: onInput,
    beforeinput: onBeforeInput,
    paste: onPaste,
    copy: copySelection,
    cut: onCut,
    drop: prevent,
    keydown: onKeyDown,
    click: onClick,
    focus: () => updateActive(),
    blur: () => updateActive(),
  };
  for (const [name, handler] of Object.entries(handlers)) ed.addEventListener(name, handler);
  for (const name of ['keydown', 'beforeinput', 'input']) {
    ed.addEventListener(name, () => {
      inputs += 1;
    });
  }
  document.addEventListener('selectionchange', onSelectionChange);
  for (const [btn, action] of [[els.undoBtn, undo], [els.redoBtn, redo]]) {
    btn.addEventListener('mousedown', prevent);
    btn.addEventListener('click', () => action());
  }
}
