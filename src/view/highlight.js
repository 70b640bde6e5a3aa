// Markup of one note line: headings, list marks, boxes and comments on every line, the parts of a
// calculation on calculating lines. The text content of the markup is always the line itself.
import { context } from '../context.js';
import {
  HEAD_RE, LIST_RE, LABEL_RE, LINE_MAX, KW, PCT_KW, NUM_RE, isWordNum, FUNCS, CONSTS, SCALE, findUnit,
} from '../engine/index.js';

const LETTER = 'A-Za-zÄÖÜäöüßµμΩ_';
const NAME = `[${LETTER}][${LETTER}0-9]*`;
// Groups: word, digit run, operator. What none of them takes stays plain text.
const WORD_RE = new RegExp(
  `(°[CF]|U\\/min|[${LETTER}π][${LETTER}0-9]*|[€$£¥₿°])`
  + '|((?:\\d+(?:[.,]\\d+)*|[.,]\\d+)(?:[eE][+-]?\\d+)?)'
  + '|(->|[+\\-−*/×÷·^%=()²³→])',
  'g',
);
// Groups: the "1/" form, or a word that may name a target.
const TARGET_RE = new RegExp(`^\\s*(?:(1\\s*\\/)|(°[CF]|U\\/min|${NAME}|[€$£¥₿°%]))`);
const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };
const ESC_RE = /[&<>]/g;
const RE_CHARS = /[.*+?^${}()|[\]\\/-]/g;
const WS = /\s/;

export const esc = (s) => s.replace(ESC_RE, (c) => ESC[c]);

export const escRe = (s) => s.replace(RE_CHARS, '\\$&');

// One case-insensitive pattern of all terms; at one position the term listed first wins.
export const hitRe = (terms, flags = 'gi') => new RegExp(terms.map(escRe).join('|'), flags);

const span = (cls, html) => `<span class="${cls}">${html}</span>`;

export function convTarget(after) {
  const m = TARGET_RE.exec(after);
  if (!m) return false;
  return m[1] !== undefined || m[2] === '%' || Boolean(findUnit(m[2]));
}

export function numRunHtml(run) {
  const lg = context.lang;
  if (isWordNum(run, lg)) return esc(run);
  const { group, plain } = NUM_RE[lg];
  let out = '';
  let i = 0;
  while (i < run.length) {
    let len = 0;
    for (const re of [group, plain]) {
      re.lastIndex = i;
      const m = re.exec(run);
      if (m && m[0]) {
        len = m[0].length;
        break;
      }
    }
    if (len) {
      out += span('tn', run.slice(i, i + len));
      i += len;
    } else {
      out += span('to', esc(run[i]));
      i++;
    }
  }
  return out;
}

// Whether the code before `end` ends with "%" and optional white space.
function afterPercent(code, end) {
  let i = end - 1;
  while (i >= 0 && WS.test(code[i])) i--;
  return code[i] === '%';
}

function wordClass(word, code, start, end, names) {
  if (names.has(word)) return 'tv';
  const lower = word.toLowerCase();
  const kind = KW.get(lower);
  if (kind === 'conv') return convTarget(code.slice(end)) ? 'tk' : '';
  if (PCT_KW.has(kind)) return afterPercent(code, start) ? 'tu' : '';
  if (kind || FUNCS.has(lower) || CONSTS.has(word) || SCALE.has(lower) || findUnit(word)) return 'tu';
  return '';
}

export function hlCode(code, names) {
  let out = '';
  let at = 0;
  for (const m of code.matchAll(WORD_RE)) {
    const [all, word, run, op] = m;
    const start = m.index;
    const end = start + all.length;
    out += esc(code.slice(at, start));
    if (run !== undefined) out += numRunHtml(run);
    else if (op !== undefined) {
      const cls = (op === '->' || op === '→') && convTarget(code.slice(end)) ? 'tk' : 'to';
      out += span(cls, esc(op));
    } else {
      const cls = wordClass(word, code, start, end, names);
      out += cls ? span(cls, word) : word;
    }
    at = end;
  }
  return out + esc(code.slice(at));
}

function bodyHtml(body, names, calc) {
  if (!calc) return esc(body);
  const label = LABEL_RE.exec(body);
  const code = label ? body.slice(label[0].length) : body;
  // Code too long to calculate is not coloured either: its markup alone took seconds to build.
  if (code.length > LINE_MAX) return esc(body);
  return label ? span('tl', esc(label[0])) + hlCode(code, names) : hlCode(code, names);
}

export function hlLine(raw, names, calc) {
  if (raw === '') return '';
  if (HEAD_RE.test(raw)) return span('th', esc(raw));
  const [marker, indent, , , , box] = LIST_RE.exec(raw);
  let out = esc(indent);
  if (box) {
    const at = marker.indexOf('[', indent.length);
    if (at > indent.length) out += span('tm', esc(marker.slice(indent.length, at)));
    out += span(box[1] === ' ' ? 'tb' : 'tb on', esc(box)) + esc(marker.slice(at + 3));
  } else if (marker.length > indent.length) {
    out += span('tm', esc(marker.slice(indent.length)));
  }
  let body = raw.slice(marker.length);
  const cut = body.indexOf('//');
  const comment = cut === -1 ? '' : body.slice(cut);
  if (cut !== -1) body = body.slice(0, cut);
  const html = bodyHtml(body, names, calc);
  out += box && box[1] !== ' ' && html ? span('td', html) : html;
  return comment ? out + span('tc', esc(comment)) : out;
}

// How many characters a line's rows after its first are indented: a list item's marker, or the
// indent of an indented line; none for a heading.
export function hangWidth(raw) {
  if (HEAD_RE.test(raw)) return 0;
  const [marker, indent, bullet, num, , box] = LIST_RE.exec(raw);
  return bullet || num || box
    ? marker.length
    : [...indent].reduce((sum, c) => sum + (c === '\t' ? 4 : 1), 0);
}

export function hang(raw) {
  const n = hangWidth(raw);
  return n > 0 ? `padding-left:${n}ch;text-indent:-${n}ch` : '';
}

export function markHTML(s, terms) {
  if (!terms.length) return esc(s);
  let out = '';
  let at = 0;
  for (const m of s.matchAll(hitRe(terms))) {
    out += `${esc(s.slice(at, m.index))}<mark>${esc(m[0])}</mark>`;
    at = m.index + m[0].length;
  }
  return out + esc(s.slice(at));
}
