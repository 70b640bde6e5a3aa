// The page-wide controls: theme, decimals, help drawer, sidebar button, desk click, status text,
// and the texts of the skeleton's text-key attributes.
import { context } from '../../context.js';
import { setDecimals } from '../../engine/index.js';
import { t } from '../../texts/texts.js';
import { on } from '../../store/events.js';
import { canWrite, save, saveProblem } from '../../store/save.js';
import { render } from '../../view/dom/sheet.js';
import { setSel } from '../../editor/dom/editor.js';
import { nextTheme, shownTheme, themeName, themeNotice } from '../theme.js';
import { $, docEl, helpEl, page, side, statusText } from './elements.js';
import { toast } from './toast.js';

const { state } = context;
const root = document.documentElement;
const themeBtn = $('#themeBtn');
const decSel = $('#dec');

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
}

export function applyTheme() {
  const theme = shownTheme(state.theme);
  if (theme === 'auto') delete root.dataset.theme;
  else root.dataset.theme = theme;
  const label = themeName(theme);
  themeBtn.title = label;
  themeBtn.setAttribute('aria-label', label);
}

// The folder the notes are saved in; in the error colour while changes could not be written.
export function updateStatus() {
  const problem = saveProblem();
  const writable = canWrite();
  if (problem !== null) statusText.textContent = t('statusUnsaved', problem);
  else statusText.textContent = writable ? t('statusFolder', context.notesDir) : t('statusNoFolder');
  statusText.title = t('openFolder');
  statusText.parentElement.classList.toggle('unsaved', problem !== null || !writable);
}

on('saveState', updateStatus);

function cycleTheme() {
  state.theme = nextTheme(state.theme);
  applyTheme();
  save();
  toast(themeNotice(state.theme));
}

function takeDecimals() {
  setDecimals(decSel.value);
  state.dec = decSel.value;
  render();
  save();
  setSel(context.sel.s, context.sel.e);
}

function closeHelp() {
  helpEl.hidden = true;
  setSel(context.sel.s, context.sel.e);
}

// The grey desk and the sheet's margins put the caret at the end of the note.
function deskDown(event) {
  if (event.target !== docEl && event.target !== page) return;
  event.preventDefault();
  setSel(context.text.length, context.text.length);
}

export function initControls() {
  themeBtn.addEventListener('click', cycleTheme);
  decSel.addEventListener('change', takeDecimals);
  $('#helpBtn').addEventListener('click', () => {
    helpEl.hidden = !helpEl.hidden;
  });
  $('#helpClose').addEventListener('click', closeHelp);
  $('#menuBtn').addEventListener('click', () => side.classList.toggle('open'));
  docEl.addEventListener('mousedown', deskDown);
}
