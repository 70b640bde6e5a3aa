// Draws what the folder sync changed, and runs its poll every 4 s and when the window gains
// focus, never while the page is hidden.
import { context } from '../../context.js';
import { resetHistory, setSel } from '../../editor/dom/editor.js';
import { on } from '../../store/events.js';
import { poll } from '../../store/sync.js';
import { render } from '../../view/dom/sheet.js';
import { updateStatus } from './controls.js';
import { renderList, switchTo } from './notelist.js';

const POLL_MS = 4000;

on('noteReloaded', (caret) => {
  render();
  setSel(caret, caret);
  resetHistory();
});
on('listChanged', renderList);
on('folderChanged', () => {
  switchTo(context.state.active);
  updateStatus();
});

function pollWhenShown() {
  if (!document.hidden) poll();
}

export function startPolling() {
  setInterval(pollWhenShown, POLL_MS);
  addEventListener('focus', pollWhenShown);
}
