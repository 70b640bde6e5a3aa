// The folder sync's poll, every 4 s and when the window gains focus, never while the page is
// hidden. The timer's polls ask the host whether anything changed; the one on focus lists the
// folder, so a user returning to the window sees every outside change. What a poll changes
// reaches the view as the store's changes; an outside version merged into the open note reaches
// its editor.
import { mergedIn } from '../../store/actions.js';
import { on } from '../../store/events.js';
import { poll } from '../../store/sync.js';

const POLL_MS = 4000;

function pollWhenShown(options) {
  if (!document.hidden) poll(options);
}

export function init() {
  on('merged', mergedIn);
  setInterval(pollWhenShown, POLL_MS);
  addEventListener('focus', () => pollWhenShown({ full: true }));
}
