// The folder sync's poll, every 4 s and when the window gains focus, never while the page is
// hidden. What it changes reaches the view as the store's changes.
import { poll } from '../../store/sync.js';

const POLL_MS = 4000;

function pollWhenShown() {
  if (!document.hidden) poll();
}

export function init() {
  setInterval(pollWhenShown, POLL_MS);
  addEventListener('focus', pollWhenShown);
}
