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
// A power as results write it: superscript digits with an optional minus, and a point in a
// fraction written in full («s⁻⁰.⁵»).
const SUP_NUM = /⁻?[⁰¹²³⁴⁵⁶⁷⁸⁹]+(?:\.[⁰¹²³⁴⁵⁶⁷⁸⁹]+)?/y;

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

const OTHER = { de: 'en', en: 'de' };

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

// A superscript power at i ("⁻⁷", "²⁰"), as results write the power of a unit, of a parenthesis
// or of ten in the scientific form: [source, value] or null.
function supNumAt(s, i) {
  SUP_NUM.lastIndex = i;
  const m = SUP_NUM.exec(s);
  return m ? [m[0], Number([...m[0]].map((c) => FROM_SUP.get(c) ?? c).join(''))] : null;
}

// 10ⁿ is exactly the decimal 1eⁿ, which 10 ** n misses for some n.
const power = (v, n) => (v === 10 && Number.isInteger(n) ? Number(`1e${n}`) : v ** n);

// The power of ten of a result's scientific form («1,5·10²⁰») right after its mantissa, read as
// part of the number so that a percent sign after it takes the whole number: [source, n] or null.
function tenPowerAt(s, i) {
  if (!s.startsWith('·10', i)) return null;
  const exp = supNumAt(s, i + 3);
  return exp && Number.isInteger(exp[1]) ? ['·10' + exp[0], exp[1]] : null;
}

// The number token at i with the position after it, a "word" token for a digit run that is text,
// or null: a thousands suffix, a superscript power and the scientific form's power of ten belong
// to the number.
function numberTokenAt(s, i, nr, memo) {
  if (isDigit(s.charCodeAt(i))) {
    const run = memo.wordAt(s, i);
    // `other`: the run is a number in the other notation («1.25» in German).
    if (run) return [{ t: 'word', s: run, other: !isWordNum(run, OTHER[memo.lg]) }, i + run.length];
  } else if (s[i] !== nr.dsep) return null;
  const num = numberAt(s, i, nr, memo);
  if (!num) return null;
  let [src, v] = num;
  let end = i + src.length;
  if (s[end] === 'k' && !idCharAt(s, end + 1)) {
    v *= 1000;
    end++;
  }
  const exp = supNumAt(s, end);
  if (exp) {
    v = power(v, exp[1]);
    end += exp[0].length;
  }
  const ten = tenPowerAt(s, end);
  if (ten) {
    v *= power(10, ten[1]);
    end += ten[0].length;
  }
  return [{ t: 'num', v, s: src }, end];
}

// The name at i: "U/min", a degree sign, a currency sign, π or a word, with the position after
// it; or null.
function nameTokenAt(s, i) {
  const c = s[i];
  let name = null;
  if (c === 'U' && s.startsWith('U/min', i) && !idCharAt(s, i + 5)) name = 'U/min';
  else if (c === '°') {
    const next = s[i + 1];
    name = (next === 'C' || next === 'F') && !idCharAt(s, i + 2) ? c + next : c;
  } else if (SYM_CHARS.includes(c) || c === 'π') name = c;
  else if (ID_START.test(c)) name = nameAt(s, i);
  return name && [{ t: 'id', s: name }, i + name.length];
}

// Pushes the superscript power written right after a name or ")" as a "pow" token («s⁻¹», «m⁴»,
// «(2 m)²⁰»), as results write it; answers the position after it.
function powerAfter(s, i, out) {
  const exp = supNumAt(s, i);
  if (!exp) return i;
  out.push({ t: 'pow', v: exp[1], s: exp[0] });
  return i + exp[0].length;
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
    const num = numberTokenAt(s, i, nr, memo);
    if (num) {
      out.push(num[0]);
      i = num[1];
      continue;
    }
    const name = nameTokenAt(s, i);
    if (name) {
      // A currency sign right before a number is that number's unit: «£1.40» is 1.40 £.
      const price = SYM_CHARS.includes(c) ? numberTokenAt(s, name[1], nr, memo) : null;
      if (price && price[0].t === 'num') {
        out.push(price[0], name[0]);
        i = price[1];
      } else {
        out.push(name[0]);
        i = powerAfter(s, name[1], out);
      }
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
    if (c === ')') i = powerAfter(s, i, out);
  }
  return out;
}
