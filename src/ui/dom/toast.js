// The one notice box: a new notice replaces the shown one and hides 2 s after the last.
import { on } from '../../store/events.js';
import { els } from '../../view/dom/elements.js';

const SHOW_MS = 2000;
let timer = 0;

export function toast(msg) {
  const box = els.toast;
  box.textContent = msg;
  box.classList.add('show');
  clearTimeout(timer);
  timer = setTimeout(() => box.classList.remove('show'), SHOW_MS);
}

export function init() {
  on('notice', toast);
}
