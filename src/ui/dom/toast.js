// The one notice box: a new notice replaces the shown one and stays as long as it takes to
// read; the notices about the program's state stay reachable in the status line.
import { on } from '../../store/events.js';
import { els } from '../../view/dom/elements.js';
import { keptAfter, noticeMs } from '../notices.js';

let timer = 0;
let kept = [];

export function toast(msg) {
  const box = els.toast;
  box.textContent = msg;
  box.classList.add('show');
  clearTimeout(timer);
  timer = setTimeout(() => box.classList.remove('show'), noticeMs(msg));
}

// The newest kept notice as the status line's text; all of them as its name and tooltip.
function keep(msg) {
  kept = keptAfter(kept, msg);
  const { kept: button } = els;
  button.hidden = false;
  button.textContent = `⚠ ${msg}`;
  button.title = kept.join('\n');
  button.setAttribute('aria-label', button.title);
}

export function init() {
  on('notice', toast);
  on('kept', keep);
  els.kept.addEventListener('click', () => toast(kept.join(' · ')));
}
