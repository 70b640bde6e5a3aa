// Tokens of the expression language and the two number notations.
import { context } from '../context.js';

const LETTERS = 'A-Za-zÄÖÜäöüß';
// π is a name start but never a name character, so «πr» is "π" then "r".
export const ID_START = new RegExp(`[${LETTERS}µμΩπ_]`);
export const ID_CHAR = new RegExp(`[${LETTERS}µμΩ_0-9]`);
const NAME_RE = new RegExp(`[${LETTERS}µμΩ_][${LETTERS}µμΩ_0-9]*`, 'y');

export const SYM_CHARS = '€$£¥₿';

export const OPS = new Map([
  ['+', '+'],
  ['-', '-'], ['−', '-'], ['–', '-'],
  ['*', '*'], ['×', '*'], ['·', '*'], ['⋅', '*'],
  ['/', '/'], ['÷', '/'],
  ['^', '^'], ['(', '('], [')', ')'], ['%', '%'],
  [';', ';'], [',', ';'],
  ['=', '='],
]);

// Sticky patterns: set lastIndex to the position, then exec.
export const NUM_RE = {
  de: {
    dsep: ',',
    gsep: '.',
    group: /[1-9]\d{0,2}(?:\.\d{3})+(?:,\d+)?(?![\d.])/y,
    plain: /(?:\d+(?:,\d+)?|,\d+)(?:[eE][+-]?\d+)?/y,
  },
  en: {
    dsep: '.',
    gsep: ',',
    group: /[1-9]\d{0,2}(?:,\d{3})+(?:\.\d+)?(?![\d,])/y,
    plain: /(?:\d+(?:\.\d+)?|\.\d+)(?:[eE][+-]?\d+)?/y,
  },
};

export const NUM_RUN = /\d+(?:[.,]\d+)*[.,]?/y;

const DE_GROUPED = /^[1-9]\d{0,2}(?:\.\d{3})+(?:,\d+)?$/;

const KW_TABLE = {
  conv: ['in', 'to', 'als', 'as', 'nach'],
  von: ['von', 'of'],
  auf: ['auf', 'on'],
  ab: ['off'],
  sum: ['sum', 'summe', 'total', 'gesamt'],
  avg: ['avg', 'schnitt', 'durchschnitt', 'mittel', 'mittelwert', 'average', 'mean'],
  prev: ['prev', 'vor', 'ans'],
};
export const KW = new Map(
  Object.entries(KW_TABLE).flatMap(([kind, words]) => words.map((w) => [w, kind])),
);

function count(s, ch) {
  let n = 0;
  for (let i = s.indexOf(ch); i !== -1; i = s.indexOf(ch, i + 1)) n++;
  return n;
}

export function isWordNum(run, lg) {
  const last = run[run.length - 1];
  const core = last === '.' || last === ',' ? run.slice(0, -1) : run;
  if (lg === 'de') {
    if (count(core, ',') > 1) return true;
    return core.includes('.') && !DE_GROUPED.test(core);
  }
  return count(core, '.') > 1;
}

export function digitRunAt(s, i) {
  NUM_RUN.lastIndex = i;
  const m = NUM_RUN.exec(s);
  return m ? m[0] : null;
}

const isDigit = (c) => c >= 48 && c <= 57;
const WS = /\s/;

// Reads a grouped or plain number of the notation at position i: [source, value] or null.
function numberAt(s, i, nr) {
  nr.group.lastIndex = i;
  let m = nr.group.exec(s);
  if (m) return [m[0], Number(m[0].replaceAll(nr.gsep, '').replace(nr.dsep, '.'))];
  nr.plain.lastIndex = i;
  m = nr.plain.exec(s);
  if (m) return [m[0], Number(m[0].replace(nr.dsep, '.'))];
  return null;
}

function nameAt(s, i) {
  NAME_RE.lastIndex = i;
  const m = NAME_RE.exec(s);
  return m ? m[0] : null;
}

const idCharAt = (s, i) => i < s.length && ID_CHAR.test(s[i]);

export function tokenize(s) {
  const lg = context.lang;
  const nr = NUM_RE[lg];
  const out = [];
  const n = s.length;
  let i = 0;
  while (i < n) {
    const c = s[i];
    const code = s.charCodeAt(i);
    if (WS.test(c)) {
      i++;
      continue;
    }
    if (isDigit(code)) {
      const run = digitRunAt(s, i);
      if (isWordNum(run, lg)) {
        out.push({ t: 'word', s: run });
        i += run.length;
        continue;
      }
    }
    if (isDigit(code) || c === nr.dsep) {
      const num = numberAt(s, i, nr);
      if (num) {
        let [src, v] = num;
        i += src.length;
        if (s[i] === 'k' && !idCharAt(s, i + 1)) {
          v *= 1000;
          i++;
        }
        out.push({ t: 'num', v, s: src });
        continue;
      }
    }
    if (c === 'U' && s.startsWith('U/min', i) && !idCharAt(s, i + 5)) {
      out.push({ t: 'id', s: 'U/min' });
      i += 5;
      continue;
    }
    if (c === '°') {
      const next = s[i + 1];
      if ((next === 'C' || next === 'F') && !idCharAt(s, i + 2)) {
        out.push({ t: 'id', s: '°' + next });
        i += 2;
      } else {
        out.push({ t: 'id', s: '°' });
        i++;
      }
      continue;
    }
    if (SYM_CHARS.includes(c)) {
      out.push({ t: 'id', s: c });
      i++;
      continue;
    }
    if (c === 'π') {
      out.push({ t: 'id', s: c });
      i++;
      continue;
    }
    const name = nameAt(s, i);
    if (name) {
      out.push({ t: 'id', s: name });
      i += name.length;
      continue;
    }
    if (c === '→' || (c === '-' && s[i + 1] === '>')) {
      const src = c === '→' ? c : '->';
      out.push({ t: 'conv', s: src });
      i += src.length;
      continue;
    }
    if (c === '²' || c === '³') {
      out.push({ t: 'pow', v: c === '²' ? 2 : 3, s: c });
      i++;
      continue;
    }
    const op = OPS.get(c);
    if (op) out.push({ t: 'op', v: op, s: c });
    i++;
  }
  return out;
}
