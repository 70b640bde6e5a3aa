// The page's main sequence, the only author of the start-up: every module's `init` in order once
// the skeleton exists, the first picture, and the close sequence when the host announces a close
// request. Each step is a named operation of the modules below.
import { IS_APP, listen } from './host/shell.js';
import { quit } from './host/commands.js';
import { begin, prepare } from './store/actions.js';
import { askUser } from './store/dialogs.js';
import { keepNotice } from './store/events.js';
import { loadOrDemo } from './store/notes.js';
import { flushAll, hasChanges } from './store/save.js';
import { t } from './texts/texts.js';
import { commandsFor } from './ui/shortcuts.js';
import * as editor from './editor/dom/editor.js';
import * as caret from './view/dom/caret.js';
import * as elements from './view/dom/elements.js';
import * as redraw from './view/dom/redraw.js';
import * as sheet from './view/dom/sheet.js';
import * as watch from './view/dom/watch.js';
import * as controls from './ui/dom/controls.js';
import * as files from './ui/dom/files.js';
import * as keys from './ui/dom/keys.js';
import * as lang from './ui/dom/lang.js';
import * as notelist from './ui/dom/notelist.js';
import * as sync from './ui/dom/sync.js';
import * as toast from './ui/dom/toast.js';

function wire() {
  if (IS_APP) document.documentElement.classList.add('is-app');
  for (const module of [elements, watch, sheet]) module.init();
  editor.init((event) => commandsFor(event, 'editor'));
  for (const module of [notelist, controls, lang, files]) module.init();
  keys.init(closeSequence);
  toast.init();
  redraw.init({
    top: caret.toTop,
    texts: lang.applyLang,
    settings: controls.showSettings,
    status: controls.showStatus,
    sheet: sheet.render,
    list: { now: notelist.renderList, later: notelist.scheduleList },
    selection: caret.showSelection,
    active: sheet.updateActive,
    history: editor.showHistory,
    caret: caret.ensureVisible,
  });
}

// Keys typed before the close are taken and written first, also those that come while the
// writes run. A write that failed would lose its changes: ask before ending. Every close
// request of the window comes here; one at a time.
let closing = false;

async function closeSequence() {
  if (closing) return;
  closing = true;
  try {
    let written;
    do {
      await editor.takePendingInput();
      written = await flushAll();
    } while (written && hasChanges());
    if (!written && !(await askUser(t('closeUnsaved')))) return;
    await quit().catch(() => {});
  } finally {
    closing = false;
  }
}

// The host loads the page with this fragment after its web process ended.
function tellRestart() {
  if (location.hash === '#restarted') keepNotice(t('restarted'));
}

async function start() {
  wire();
  prepare();
  await loadOrDemo();
  begin();
  // The benchmark times start-up to this mark: the open note's results on screen. A frame's
  // callbacks run before it is drawn, so the mark waits for the task after the frame.
  requestAnimationFrame(() => setTimeout(() => performance.mark('first-render')));
  sync.init();
  tellRestart();
  await listen('close-requested', closeSequence);
  document.documentElement.dataset.ready = '1';
}

start();
