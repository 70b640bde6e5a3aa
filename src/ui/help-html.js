// The help drawer's body in the current language: the fixed help, the unit overview built from
// the unit catalogue, and the privacy note naming the notes folder. Every text goes through esc.
import { context } from '../context.js';
import { CATS, CAT_EN, dispOf } from '../engine/index.js';
import { t } from '../texts/texts.js';
import { HELP, HELP_TAIL, KEYS, combinedUnits } from '../texts/help.js';
import { esc } from '../view/highlight.js';

const PIECE = 'Stk';

// A key written as one sign (⇧) rather than a name.
const SIGN_RE = /^\p{S}$/u;

// Odd pieces between backticks are examples, or keys.
const marked = (text) => text.split('`').map((part, i) => {
  if (i % 2 === 0) return esc(part);
  if (!KEYS.has(part)) return `<code>${esc(part)}</code>`;
  return `<kbd${SIGN_RE.test(part) ? ' class="sym"' : ''}>${esc(part)}</kbd>`;
}).join('');

const cells = (row) => `<tr>${row.map((text) => `<td>${marked(text)}</td>`).join('')}</tr>`;

function section({ head, rows, note }) {
  const below = note ? `<p>${marked(note)}</p>` : '';
  return `<h3>${esc(head)}</h3><table>${rows.map(cells).join('')}</table>${below}`;
}

const catName = (cat) => (context.lang === 'en' ? CAT_EN.get(cat) ?? cat : cat);

// [name, units] per category in catalogue order, then the row of combined units.
export function unitRows() {
  const rows = CATS.map(({ cat, list }) => [catName(cat), list.map(dispOf).join(', ')]);
  rows.push([HELP_TAIL[context.lang].combined, combinedUnits(dispOf(PIECE))]);
  return rows;
}

export function helpHtml() {
  const help = HELP[context.lang];
  const tail = HELP_TAIL[context.lang];
  const units = unitRows().map(([name, list]) => `<div><b>${esc(name)}</b><span>${esc(list)}</span></div>`);
  return [
    `<h2>${esc(help.title)}</h2><p>${marked(help.intro)}</p>`,
    ...help.sections.map(section),
    `<h3>${esc(tail.units)}</h3><div class="units">${units.join('')}</div>`,
    `<h3>${esc(tail.privacy)}</h3><p>${esc(t('privacyApp', context.notesDir))}</p>`,
  ].join('');
}
