// The one subscriber of the store's changes: what each change redraws, by its flags and its
// kind, and in which order. A change is drawn at once, so the editor's element shows the state whenever the
// platform, the user or a script acts on it next; a change that comes while a drawing runs is
// drawn together with whatever else came, right after it.
import { on } from '../../store/events.js';

// Every step in the order it runs. `list` draws the note list now or once typing pauses.
const ORDER = ['top', 'texts', 'settings', 'status', 'sheet', 'list', 'selection', 'active', 'history', 'caret'];

// The steps a change's flags ask for: its lines, the state's selection placed, the note list.
const FLAGS = { lines: 'sheet', sel: 'selection', list: 'list' };

// The steps each kind of change brings besides those of its flags.
const REDRAW = {
  prepare: ['texts', 'settings'],
  start: ['texts', 'settings', 'status', 'top', 'history'],
  open: ['top', 'history'],
  // Opened at a search hit, which is scrolled into view.
  find: ['top', 'history', 'caret'],
  folder: ['status', 'top', 'history'],
  edit: ['history', 'caret'],
  undo: ['history', 'caret'],
  reload: ['history'],
  lang: ['texts', 'settings', 'status', 'history'],
  setting: ['settings'],
  query: [],
  list: [],
  // A write failed, or succeeded again: the status line says so.
  save: ['status'],
  // The user moved the selection: only the current line's mark follows.
  select: ['active'],
  caret: [],
  // The caret went to the note's start or end, which may be far out of sight.
  jump: ['caret'],
  // The rest of a long note's results, which came after its top.
  results: [],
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
  for (const [flag, step] of Object.entries(FLAGS)) if (change[flag]) pending.steps.add(step);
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
