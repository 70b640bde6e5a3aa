// The line editor: the note is the string `context.text` with the selection `context.sel`; the
// element only shows it. Whatever the platform changes in the element is read back into the
// string, every edit of our own is computed on the string, and the view draws it again.
import { context } from '../../context.js';
import { save } from '../../store/save.js';
import { $, ed } from '../../ui/dom/elements.js';
import { scheduleList } from '../../ui/dom/notelist.js';
import { ensureVisible, onRender, render, updateActive } from '../../view/dom/sheet.js';
import { createHistory } from '../history.js';
import { keepText } from '../keep.js';
import { lineAt, lineStarts } from '../lines.js';
import { enterEdit, hitsBox, renumber, tabEdit, toggleEdit } from '../lists.js';
import { NBSP, pointIn, readChanged, serialize, topChild } from './readback.js';

const history = createHistory();
let composing = false;
let undoBtn = null;
let redoBtn = null;

// What the element shows since the last render: the text it was drawn from, and the line
// elements the platform has changed since (all of it when the editor's own children changed).
// This lets a keystroke read back one line instead of the whole note.
const drawn = { text: null, starts: null, changed: new Set(), all: true };
const watch = new MutationObserver(noteChanges);

function noteChanges(records) {
  for (const r of records) {
    const top = topChild(ed, r.target);
    if (top === ed || !top) drawn.all = true;
    else drawn.changed.add(top);
  }
}

function drawnNow() {
  watch.takeRecords();
  drawn.text = context.text;
  drawn.starts = null;
  drawn.changed.clear();
  drawn.all = false;
}

function readDom(points) {
  noteChanges(watch.takeRecords());
  if (!drawn.all) {
    drawn.starts ??= lineStarts(drawn.text);
    const read = readChanged(ed, drawn.text, drawn.starts, drawn.changed, points);
    if (read) return read;
  }
  return serialize(ed, points);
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
  return { text: read.text, s: Math.min(anchor, focus), e: Math.max(anchor, focus), pts };
}

export function domSel() {
  const d = selRead();
  return d && { text: d.text, s: d.s, e: d.e };
}

export function curSel() {
  const d = domSel();
  if (d) context.sel = { s: d.s, e: d.e };
  return context.sel;
}

export function pointAt(pos) {
  const { idx, ls } = lineAt(context.text, Math.max(0, pos));
  const line = ed.childNodes[idx];
  return line ? pointIn(line, Math.max(0, pos - ls)) : { node: ed, offset: 0 };
}

export function setSel(s, e) {
  context.sel = { s, e };
  if (document.activeElement !== ed) ed.focus({ preventScroll: true });
  const a = pointAt(s);
  const b = s === e ? a : pointAt(e);
  try {
    document.getSelection().setBaseAndExtent(a.node, a.offset, b.node, b.offset);
  } catch {
    // a refused selection leaves `sel` as asked
  }
  updateActive();
}

export function persist() {
  if (!keepText(context.text)) return;
  save();
  scheduleList();
}

export function setModel(nt, s, e, kind) {
  const before = { ...context.sel };
  const r = renumber(nt, s, e);
  context.text = r.text;
  context.sel = { s: r.s, e: r.e };
  persist();
  render();
  setSel(r.s, r.e);
  history.record(kind, before, context.text, context.sel);
  updateHistBtns();
  ensureVisible();
}

export function edit(a, b, str, cs = a + str.length, ce = cs) {
  setModel(context.text.slice(0, a) + str + context.text.slice(b), cs, ce, 'edit');
}

const apply = (change) => change && edit(change.a, change.b, change.str, change.cs, change.ce);

export function syncFromDom() {
  const d = domSel();
  if (d) {
    setModel(d.text, d.s, d.e, 'typing');
    return;
  }
  const { text } = readDom([]);
  setModel(text, text.length, text.length, 'typing');
}

// Key events still on their way, and what the platform has changed in the element but the
// editor has not read back: the close takes them before it writes. Input counts as done once
// none has come for a short while.
const INPUT_QUIET_MS = 100;
let inputs = 0;

export async function takePendingInput() {
  for (;;) {
    const seen = inputs;
    noteChanges(watch.takeRecords());
    if (!composing && (drawn.all || drawn.changed.size)) syncFromDom();
    await new Promise((done) => setTimeout(done, INPUT_QUIET_MS));
    if (inputs === seen) return;
  }
}

// A list edit of the text at the current selection: `change(text, s, e, ...args)`.
function atSel(change, ...args) {
  const { s, e } = curSel();
  apply(change(context.text, s, e, ...args));
}

const toggleBox = () => atSel(toggleEdit);

export function resetHistory() {
  history.reset(context.text, context.sel);
  updateHistBtns();
}

function restore(txt, s, e) {
  context.text = txt;
  persist();
  render();
  setSel(s, e);
  ensureVisible();
}

export function undo() {
  const r = history.undo();
  if (r) restore(r.text, r.s, r.e);
  updateHistBtns();
}

export function redo() {
  const r = history.redo();
  if (r) restore(r.text, r.s, r.e);
  updateHistBtns();
}

export function updateHistBtns() {
  undoBtn.classList.toggle('dim', !history.canUndo());
  redoBtn.classList.toggle('dim', !history.canRedo());
}

// Ctrl (or Meta) with these keys; null: the platform's formatting is refused and nothing else.
const CTRL_KEYS = {
  enter: () => toggleBox(),
  z: (event) => (event.shiftKey ? redo() : undo()),
  y: () => redo(),
  b: null,
  i: null,
  u: null,
};

// WebKitGTK names Shift+Tab (GTK's ISO_Left_Tab) "Unidentified"; its key code still says Tab.
const keyName = (event) => (event.key === 'Unidentified' ? event.code : event.key).toLowerCase();

function onKeyDown(event) {
  if (event.isComposing || composing) return;
  const key = keyName(event);
  if (key === 'tab') {
    event.preventDefault();
    atSel(tabEdit, event.shiftKey);
    return;
  }
  if (!(event.ctrlKey || event.metaKey) || !Object.hasOwn(CTRL_KEYS, key)) return;
  event.preventDefault();
  CTRL_KEYS[key]?.(event);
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
  context.sel = { s: d.s, e: d.e };
  setModel(context.text.slice(0, a) + str + context.text.slice(b), a + str.length, a + str.length, 'typing');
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
  const { s, e } = curSel();
  edit(s, e, str);
}

// Copy and cut put the selected characters of the text on the clipboard, never the markup.
function copySelection(event) {
  const { s, e } = curSel();
  if (s === e) return false;
  event.preventDefault();
  event.clipboardData.setData('text/plain', context.text.slice(s, e));
  return true;
}

function onCut(event) {
  if (copySelection(event)) edit(context.sel.s, context.sel.e, '');
}

function onClick() {
  const { s, e } = curSel();
  if (s !== e) return;
  const { line, col } = lineAt(context.text, s);
  if (hitsBox(line, col)) toggleBox();
}

// The selection is taken over only while the element still shows the text: a change the
// platform has made but not yet reported leaves `sel` as the step's `before`.
function onSelectionChange() {
  if (!composing && document.activeElement === ed) {
    const d = domSel();
    if (d && d.text === context.text) context.sel = { s: d.s, e: d.e };
  }
  updateActive();
}

// A drop changes nothing; a mousedown on a history button leaves the editor its focus and selection.
const prevent = (event) => event.preventDefault();

export function initEditor() {
  undoBtn = $('#undoBtn');
  redoBtn = $('#redoBtn');
  watch.observe(ed, { childList: true, characterData: true, subtree: true });
  onRender(drawnNow);
  const on = {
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
  for (const [name, handler] of Object.entries(on)) ed.addEventListener(name, handler);
  for (const name of ['keydown', 'beforeinput', 'input']) {
    ed.addEventListener(name, () => {
      inputs += 1;
    });
  }
  document.addEventListener('selectionchange', onSelectionChange);
  for (const [btn, action] of [[undoBtn, undo], [redoBtn, redo]]) {
    btn.addEventListener('mousedown', prevent);
    btn.addEventListener('click', () => action());
  }
  updateHistBtns();
}
