// Copying to the clipboard: one result by a click on its cell (the number alone with Shift),
// and the whole note with its results by the copy button.
import { context } from '../../context.js';
import { allResults, placeCaret } from '../../store/actions.js';
import { withResults } from '../../store/export.js';
import { t } from '../../texts/texts.js';
import { toast } from './toast.js';

// The web view's copy command, for when the clipboard interface refuses: it copies what is selected.
function copyThroughField(text) {
  const field = document.createElement('textarea');
  field.value = text;
  field.readOnly = true;
  Object.assign(field.style, { position: 'fixed', top: '0', left: '0', opacity: '0' });
  document.body.append(field);
  field.select();
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    field.remove();
  }
}

// Resolves to whether the text reached the clipboard.
export async function copy(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return copyThroughField(text);
  }
}

// The result of a value cell, its number alone with Shift.
async function copyCell(cell, numberOnly) {
  const r = context.last?.lines[Number(cell.dataset.i)];
  if (!r || r.err !== undefined) return;
  const text = numberOnly ? r.num : r.text;
  toast((await copy(text)) ? t('copied', text) : t('copyFail'));
}

// Error cells and empty cells carry no class `v`, so a click on them copies nothing. Any click
// in the column leaves the typing in the note, where it was.
export async function copyResult(event) {
  placeCaret(context.sel.s, context.sel.e);
  const cell = event.target.closest('.v');
  if (cell) await copyCell(cell, event.shiftKey);
}

// The keyboard on a focused value cell: Enter copies it, the arrows go to the value above or below.
const STEP = { ArrowUp: 'previousElementSibling', ArrowDown: 'nextElementSibling' };

export function resultKey(event) {
  const cell = event.target.closest('.v');
  if (!cell) return;
  if (event.key === 'Enter') {
    event.preventDefault();
    copyCell(cell, event.shiftKey);
    return;
  }
  const step = STEP[event.key];
  if (!step) return;
  event.preventDefault();
  let next = cell[step];
  while (next && !next.classList.contains('v')) next = next[step];
  next?.focus();
}

export async function copyAll() {
  const done = await copy(withResults(context.text, allResults()));
  toast(t(done ? 'copiedAll' : 'copyFail'));
}
