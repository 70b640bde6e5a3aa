// The one subscriber of the store's changes: what each kind of change redraws, and in which
// order. A change is drawn at once, so the editor's element shows the state whenever the
// platform, the user or a script acts on it next; a change that comes while a drawing runs is
// drawn together with whatever else came, right after it.
import { on } from '../../store/events.js';

// Every step in the order it runs. `list` draws the note list now or once typing pauses.
const ORDER = ['top', 'texts', 'settings', 'status', 'sheet', 'list', 'selection', 'active', 'history', 'caret'];

const REDRAW = {
  prepare: ['texts', 'settings'],
  start: ['texts', 'settings', 'status', 'top', 'sheet', 'list', 'selection', 'history'],
  open: ['top', 'sheet', 'list', 'selection', 'history'],
  // Opened at a search hit, which is scrolled into view.
  find: ['top', 'sheet', 'list', 'selection', 'history', 'caret'],
  folder: ['status', 'top', 'sheet', 'list', 'selection', 'history'],
  edit: ['sheet', 'list', 'selection', 'history', 'caret'],
  undo: ['sheet', 'list', 'selection', 'history', 'caret'],
  reload: ['sheet', 'selection', 'history'],
  lang: ['texts', 'settings', 'status', 'sheet', 'list', 'selection', 'history'],
  // The typing goes on in the note after a control was used.
  setting: ['settings', 'sheet', 'selection'],
  query: ['list', 'sheet'],
  list: ['list'],
  // A write failed, or succeeded again: the status line says so.
  save: ['status'],
  // The user moved the selection: only the current line's mark follows.
  select: ['active'],
  caret: ['selection'],
  // The caret went to the note's start or end, which may be far out of sight.
  jump: ['selection', 'caret'],
  // The rest of a long note's results, which came after its top.
  results: ['sheet'],
};

let draw = null;
let pending = null;
let drawing = false;

function drawPending() {
  const { steps, list } = pending;
  pending = null;
  for (const step of ORDER) {
    if (!steps.has(step)) continue;
    if (step === 'list') {
      if (list) draw.list[list]();
    } else draw[step]();
  }
}

function onChange(change) {
  pending ??= { steps: new Set(), list: null };
  for (const step of REDRAW[change.kind]) pending.steps.add(step);
  if (change.list === 'now' || (change.list === 'later' && pending.list === null)) pending.list = change.list;
  if (drawing) return;
  drawing = true;
  try {
    while (pending) drawPending();
  } finally {
    drawing = false;
  }
}

// `steps`: the drawing function of every step; `list` as { now, later }.
export function init(steps) {
  draw = steps;
  on('change', onChange);
}
