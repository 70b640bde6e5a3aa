// The page-wide controls: theme, decimals, help drawer, sidebar button, desk click, the status
// text and the rates date, and the texts of the skeleton's text-key attributes and key hints.
import { context } from '../../context.js';
import { fmtDate } from '../../engine/index.js';
import { cycleTheme, placeCaret, setDecimals } from '../../store/actions.js';
import { canWrite, saveProblem } from '../../store/save.js';
import { shownTheme, themeName } from '../../store/theme.js';
import { t } from '../../texts/texts.js';
import { keyHint } from '../shortcuts.js';
import { els } from '../../view/dom/elements.js';

const { state } = context;
// Result cells carry their line index in data-i, not a text key.
const TEXT_KEYS = '[data-i]:not(#res *)';

export function applyTexts() {
  for (const el of document.querySelectorAll(TEXT_KEYS)) el.textContent = t(el.dataset.i);
  for (const el of document.querySelectorAll('[data-it]')) {
    const label = t(el.dataset.it);
    el.title = label;
    el.setAttribute('aria-label', label);
  }
  for (const el of document.querySelectorAll('[data-ip]')) el.placeholder = t(el.dataset.ip);
  // Regions are named for assistive tools only: a tooltip over a whole region would get in the way.
  for (const el of document.querySelectorAll('[data-ia]')) el.setAttribute('aria-label', t(el.dataset.ia));
  for (const el of document.querySelectorAll('[data-key]')) el.textContent = keyHint(el.dataset.key);
}

function showTheme() {
  const root = document.documentElement;
  const theme = shownTheme(state.theme);
  if (theme === 'auto') delete root.dataset.theme;
  else root.dataset.theme = theme;
  const label = t('themeTitle', themeName(theme));
  els.themeBtn.title = label;
  els.themeBtn.setAttribute('aria-label', label);
}

// Every control that shows a setting, as the state holds it.
export function showSettings() {
  showTheme();
  els.dec.value = state.dec;
  els.ratesDate.textContent = state.rates ? fmtDate(state.rates.date) : t('ratesNever');
}

// The folder the notes are saved in; in the error colour while changes could not be written.
export function showStatus() {
  const { statusText } = els;
  const problem = saveProblem();
  const writable = canWrite();
  if (problem !== null) statusText.textContent = t('statusUnsaved', problem);
  else statusText.textContent = writable ? t('statusFolder', context.notesDir) : t('statusNoFolder');
  statusText.title = t('openFolder');
  statusText.parentElement.classList.toggle('unsaved', problem !== null || !writable);
}

function closeHelp() {
  els.help.hidden = true;
  placeCaret(context.sel.s, context.sel.e);
}

// The grey desk and the sheet's margins put the caret at the end of the note.
function deskDown(event) {
  if (event.target !== els.doc && event.target !== els.page) return;
  event.preventDefault();
  placeCaret(context.text.length);
}

export function init() {
  els.themeBtn.addEventListener('click', cycleTheme);
  els.dec.addEventListener('change', () => setDecimals(els.dec.value));
  els.helpBtn.addEventListener('click', () => {
    els.help.hidden = !els.help.hidden;
  });
  els.helpClose.addEventListener('click', closeHelp);
  els.menuBtn.addEventListener('click', () => els.side.classList.toggle('open'));
  els.doc.addEventListener('mousedown', deskDown);
}
