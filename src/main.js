// The page's main sequence: start-up once the skeleton exists, and the close sequence when the
// host announces a close request. Each step is a named operation of the modules below.
import { context } from './context.js';
import { applyRates, setDecimals, setLang } from './engine/index.js';
import { IS_APP, listen } from './host/shell.js';
import { quit } from './host/commands.js';
import { demoNotes, load } from './store/notes.js';
import { defaultLang } from './store/settings.js';
import { flushAll, hasChanges } from './store/save.js';
import { emit } from './store/events.js';
import { askUser } from './store/dialogs.js';
import { t } from './texts/texts.js';
import { initSheet } from './view/dom/sheet.js';
import { initEditor, takePendingInput } from './editor/dom/editor.js';
import { initNoteList, switchTo } from './ui/dom/notelist.js';
import { applyTexts, applyTheme, initControls } from './ui/dom/controls.js';
import { applyLang } from './ui/dom/lang.js';
import { initKeys } from './ui/dom/keys.js';
import { initFiles } from './ui/dom/files.js';
import { startPolling } from './ui/dom/sync.js';
import './ui/dom/toast.js';

const { state } = context;

if (IS_APP) document.documentElement.classList.add('is-app');
initSheet();
initEditor();
initNoteList();
initControls();
initKeys();
initFiles();
previewTexts();

// The skeleton's texts before its first paint, in the system's language, which the settings most
// often give too. The page's language itself is set only by the load, and applyLang follows it.
function previewTexts() {
  const lang = context.lang;
  setLang(defaultLang(navigator.language));
  applyTexts();
  applyTheme();
  setLang(lang);
}

async function loadOrDemo() {
  try {
    await load();
  } catch (error) {
    emit('notice', t('saveFailFile', error));
    if (!state.notes.length) {
      state.notes = demoNotes();
      state.active = state.notes[0].id;
    }
  }
}

function takeDecimals() {
  document.getElementById('dec').value = setDecimals(state.dec);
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
      await takePendingInput();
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
  if (location.hash === '#restarted') emit('notice', t('restarted'));
}

async function start() {
  await loadOrDemo();
  applyRates();
  takeDecimals();
  applyLang();
  switchTo(state.active);
  // The benchmark times start-up to this mark: the open note's results on screen. A frame's
  // callbacks run before it is drawn, so the mark waits for the task after the frame.
  requestAnimationFrame(() => setTimeout(() => performance.mark('first-render')));
  startPolling();
  tellRestart();
  await listen('close-requested', closeSequence);
  document.documentElement.dataset.ready = '1';
}

start();
