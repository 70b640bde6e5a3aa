// The help drawer's body, rebuilt when the language is applied.
import { helpHtml } from '../help.js';
import { $ } from './elements.js';

const body = $('#helpBody');

export function renderHelp() {
  body.innerHTML = helpHtml();
}
