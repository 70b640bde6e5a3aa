// The one notice box: a new notice replaces the shown one and hides 2 s after the last.
import { on } from '../../store/events.js';
import { $ } from './elements.js';

const SHOW_MS = 2000;
const box = $('#toast');
let timer = 0;

export function toast(msg) {
  box.textContent = msg;
  box.classList.add('show');
  clearTimeout(timer);
  timer = setTimeout(() => box.classList.remove('show'), SHOW_MS);
}

on('notice', toast);
