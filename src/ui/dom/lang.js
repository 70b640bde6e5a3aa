// The interface language: putting it into the page, and the switch behind the flag buttons, which
// offers to rewrite every note's numbers into the new language's notation.
import { context } from '../../context.js';
import { setLang } from '../../engine/index.js';
import { t } from '../../texts/texts.js';
import { askUser } from '../../store/dialogs.js';
import { cur } from '../../store/notes.js';
import { save } from '../../store/save.js';
import { render } from '../../view/dom/sheet.js';
import { resetHistory, setSel } from '../../editor/dom/editor.js';
import { convertNotes } from '../lang.js';
import { applyTexts, applyTheme, updateStatus } from './controls.js';
import { renderHelp } from './help.js';
import { renderList } from './notelist.js';
import { updateRatesLabel } from './rates.js';
import { toast } from './toast.js';

const { state } = context;
const flags = [...document.querySelectorAll('#langSw [data-lang]')];

export function applyLang() {
  document.documentElement.lang = context.lang;
  applyTexts();
  for (const flag of flags) {
    const on = flag.dataset.lang === context.lang;
    flag.classList.toggle('on', on);
    flag.setAttribute('aria-pressed', String(on));
  }
  renderHelp();
  applyTheme();
  updateRatesLabel();
  updateStatus();
}

export async function switchLang(to) {
  const from = context.lang;
  if (to === from) return;
  // The question comes in the language it offers.
  setLang(to);
  const convert = await askUser(t('convAsk'));
  setLang(from);
  if (convert) convertNotes(state.notes, from, to);
  state.lang = setLang(to);
  applyLang();
  context.text = cur()?.text ?? context.text;
  const end = context.text.length;
  context.sel = { s: Math.min(context.sel.s, end), e: Math.min(context.sel.e, end) };
  render();
  renderList();
  save(true);
  resetHistory();
  // The typing goes on in the note, not on the flag.
  setSel(context.sel.s, context.sel.e);
  toast(t('langSet'));
}

// The page script runs after the body, so the buttons are there when this module loads.
for (const flag of flags) flag.addEventListener('click', () => switchLang(flag.dataset.lang));
