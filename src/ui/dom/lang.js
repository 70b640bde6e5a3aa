// The interface language in the page: its texts, the flag buttons and the help drawer; the flags
// switch the language.
import { context } from '../../context.js';
import { switchLang } from '../../store/actions.js';
import { els } from '../../view/dom/elements.js';
import { helpHtml } from '../help-html.js';
import { applyTexts } from './controls.js';

const flags = () => els.langSw.querySelectorAll('[data-lang]');

export function applyLang() {
  document.documentElement.lang = context.lang;
  applyTexts();
  for (const flag of flags()) {
    const on = flag.dataset.lang === context.lang;
    flag.classList.toggle('on', on);
    flag.setAttribute('aria-pressed', String(on));
  }
  els.helpBody.innerHTML = helpHtml();
}

export function init() {
  for (const flag of flags()) flag.addEventListener('click', () => switchLang(flag.dataset.lang));
}
