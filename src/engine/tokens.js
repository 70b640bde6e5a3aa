// Tokens of the expression language and the two number notations.
import { context } from '../context.js';

// The letters of names, as a character-class body.
export const LETTERS = 'A-Za-zÄÖÜäöüß';
// π is a name start but never a name character, so «πr» is "π" then "r".
const ID_START = new RegExp(`[${LETTERS}µμΩπ_]`);
export const ID_CHAR = new RegExp(`[${LETTERS}µμΩ_0-9]`);
const NAME_RE = new RegExp(`[${LETTERS}µμΩ_][${LETTERS}µμΩ_0-9]*`, 'y');

const SYM_CHARS = '€$£¥₿';
const POWERS = new Map([['²', 2], ['³', 3]]);

// The superscript of each digit and of the minus sign; results write powers with them.
export const SUP = new Map([
  ['0', '⁰'], ['1', '¹'], ['2', '²'], ['3', '³'], ['4', '⁴'],
  ['5', '⁵'], ['6', '⁶'], ['7', '⁷'], ['8', '⁸'], ['9', '⁹'], ['-', '⁻'],
]);
const FROM_SUP = new Map([...SUP].map(([c, sup]) => [sup, c]));
const SUP_INT = /⁻?[⁰¹²³⁴⁵⁶⁷⁸⁹]+/y;

export const OPS = new Map([
  ['+', '+'],
  ['-', '-'], ['−', '-'], ['–', '-'],
  ['*', '*'], ['×', '*'], ['·', '*'], ['⋅', '*'],
  ['/', '/'], ['÷', '/'],
  ['^', '^'], ['(', '('], [')', ')'], ['%', '%'],
  [';', ';'], [',', ';'],
  ['=', '='],
]);

// Sticky patterns: set lastIndex to the position, then exec. A chain of groups must not run on
// into more digits ("1,234,56" is no grouped number); a point or comma that no digit follows is
// punctuation ("1.000." at a sentence's end, "max(1,000, 2.5)").
export const NUM_RE = {
  de: {
    dsep: ',',
    gsep: '.',
    group: /[1-9]\d{0,2}(?:\.\d{3})+(?:,\d+|(?!\.?\d))/y,
    plain: /(?:\d+(?:,\d+)?|,\d+)(?:[eE][+-]?\d+)?/y,
  },
  en: {
    dsep: '.',
    gsep: ',',
    group: /[1-9]\d{0,2}(?:,\d{3})+(?:\.\d+|(?!,?\d))/y,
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
// The kinds of keyword that take a percentage before them ("20 % von 50").
export const PCT_KW = new Set(['von', 'auf', 'ab']);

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

function digitRunAt(s, i) {
  NUM_RUN.lastIndex = i;
  const m = NUM_RUN.exec(s);
  return m ? m[0] : null;
}

// Takes a character code; NaN (past the end) is no digit.
export const isDigit = (code) => code >= 48 && code <= 57;
const WS = /\s/;

// Reading restarts inside one digit run only after a grouped number failed ("1,234,56" in English;
// a German run that is no text is read whole). What is known of the run keeps that linear in the
// run's length. The notation conversion reads a line the same way.
export class RunMemo {
  constructor(lg) {
    this.lg = lg;
    this.nr = NUM_RE[lg];
    this.end = -1;
    this.noGroupBefore = -1;
  }

  // The digit run at i when it counts as text, else null. The rest of a run that was no text holds
  // fewer dots and so is no text either.
  wordAt(s, i) {
    if (i < this.end) return null;
    const run = digitRunAt(s, i);
    if (isWordNum(run, this.lg)) return run;
    this.end = i + run.length;
    return null;
  }

  // A grouped number at i, or null. After a failure every start within the same chain of groups
  // fails the same way, at the same end.
  groupAt(s, i) {
    if (i < this.noGroupBefore) return null;
    const { group, gsep } = this.nr;
    group.lastIndex = i;
    const m = group.exec(s);
    if (!m) this.noGroupBefore = groupChainEnd(s, i, gsep);
    return m;
  }
}

function groupChainEnd(s, i, gsep) {
  let p = i;
  while (p < s.length && isDigit(s.charCodeAt(p))) p++;
  // A start that cannot begin a grouped number says nothing about the starts after it.
  if (s[i] === '0' || p - i > 3) return i;
  while (
    s[p] === gsep && isDigit(s.charCodeAt(p + 1)) && isDigit(s.charCodeAt(p + 2))
    && isDigit(s.charCodeAt(p + 3)) && !isDigit(s.charCodeAt(p + 4))
  ) p += 4;
  return p;
}

// Reads a grouped or plain number of the notation at position i: [source, value] or null.
function numberAt(s, i, nr, memo) {
  let m = isDigit(s.charCodeAt(i)) ? memo.groupAt(s, i) : null;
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

// A superscript integer at i ("⁻⁷", "²⁰"), as the scientific form of a result writes its power of
// ten: [source, value] or null.
function supIntAt(s, i) {
  SUP_INT.lastIndex = i;
  const m = SUP_INT.exec(s);
  return m ? [m[0], Number([...m[0]].map((c) => FROM_SUP.get(c)).join(''))] : null;
}

// 10ⁿ is exactly the decimal 1eⁿ, which 10 ** n misses for some n.
const power = (v, n) => (v === 10 ? Number(`1e${n}`) : v ** n);

// The power of ten of a result's scientific form («1,5·10²⁰») right after its mantissa, read as
// part of the number so that a percent sign after it takes the whole number: [source, n] or null.
function tenPowerAt(s, i) {
  if (!s.startsWith('·10', i)) return null;
  const exp = supIntAt(s, i + 3);
  return exp ? ['·10' + exp[0], exp[1]] : null;
}

export function tokenize(s) {
  const lg = context.lang;
  const nr = NUM_RE[lg];
  const out = [];
  const n = s.length;
  const memo = new RunMemo(lg);
  let i = 0;
  while (i < n) {
    const c = s[i];
    const code = s.charCodeAt(i);
    if (code === 32 || (code > 126 || code < 33) && WS.test(c)) {
      i++;
      continue;
    }
    if (isDigit(code)) {
      const run = memo.wordAt(s, i);
      if (run) {
        out.push({ t: 'word', s: run });
        i += run.length;
        continue;
      }
    }
    if (isDigit(code) || c === nr.dsep) {
      const num = numberAt(s, i, nr, memo);
      if (num) {
        let [src, v] = num;
        i += src.length;
        if (s[i] === 'k' && !idCharAt(s, i + 1)) {
          v *= 1000;
          i++;
        }
        const exp = supIntAt(s, i);
        if (exp) {
          v = power(v, exp[1]);
          i += exp[0].length;
        }
        const ten = tenPowerAt(s, i);
        if (ten) {
          v *= power(10, ten[1]);
          i += ten[0].length;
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
      const sym = (next === 'C' || next === 'F') && !idCharAt(s, i + 2) ? c + next : c;
      out.push({ t: 'id', s: sym });
      i += sym.length;
      continue;
    }
    if (SYM_CHARS.includes(c) || c === 'π') {
      out.push({ t: 'id', s: c });
      i++;
      continue;
    }
    const name = ID_START.test(c) ? nameAt(s, i) : null;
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
    const pow = POWERS.get(c);
    if (pow) {
      out.push({ t: 'pow', v: pow, s: c });
      i++;
      continue;
    }
    const op = OPS.get(c);
    if (op) out.push({ t: 'op', v: op, s: c });
    i++;
    const exp = c === ')' ? supIntAt(s, i) : null;
    if (exp) {
      out.push({ t: 'pow', v: exp[1], s: exp[0] });
      i += exp[0].length;
    }
  }
  return out;
}
