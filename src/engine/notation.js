// Rewrites the numbers of a note from one notation into the other, keeping every value.
import { context } from '../context.js';
import { evaluate, LIST_RE } from './evaluate.js';
import { setLang } from './options.js';
import { NUM_RE, ID_CHAR, RunMemo, isDigit } from './tokens.js';

const PLAIN = {
  de: /(\d+)(?:[.,](\d+))?/y,
  en: /(\d+)(?:\.(\d+))?/y,
};
const LEADING_FRAC = /\d+/y;

// The number at position i of s in the memo's notation: its length, its integer and fraction
// digits, and whether it is grouped. The memo keeps repeated reading inside one digit run linear.
function numAt(s, i, memo) {
  const { gsep, dsep } = memo.nr;
  const g = memo.groupAt(s, i);
  if (g) {
    const [int, frac = ''] = g[0].split(dsep);
    return { len: g[0].length, int: int.replaceAll(gsep, ''), frac, grouped: true };
  }
  const re = PLAIN[memo.lg];
  re.lastIndex = i;
  const m = re.exec(s);
  return { len: m[0].length, int: m[1], frac: m[2] ?? '', grouped: false };
}

function grouped(int, gsep) {
  let out = int.slice(0, int.length % 3 || 3);
  for (let i = out.length; i < int.length; i += 3) out += gsep + int.slice(i, i + 3);
  return out;
}

function emitNum(n, lg) {
  const { gsep, dsep } = NUM_RE[lg];
  const int = n.grouped ? grouped(n.int, gsep) : n.int;
  return n.frac ? int + dsep + n.frac : int;
}

function rewriteBody(body, from, to) {
  const srcDsep = NUM_RE[from].dsep;
  const memo = new RunMemo(from);
  let out = '';
  let i = 0;
  while (i < body.length) {
    const c = body[i];
    const afterName = i > 0 && ID_CHAR.test(body[i - 1]);
    if (isDigit(body.charCodeAt(i)) && !afterName) {
      const run = memo.wordAt(body, i);
      if (run) {
        out += run;
        i += run.length;
      } else {
        const n = numAt(body, i, memo);
        out += emitNum(n, to);
        i += n.len;
      }
    } else if (c === srcDsep && isDigit(body.charCodeAt(i + 1))) {
      // The tokenizer reads ",5" (German) and ".5" (English) as 0.5, also right after a name ("x,5");
      // keep that value, and keep the name apart from the zero.
      LEADING_FRAC.lastIndex = i + 1;
      const frac = LEADING_FRAC.exec(body)[0];
      out += (afterName ? ' ' : '') + emitNum({ int: '0', frac, grouped: false }, to);
      i += 1 + frac.length;
    } else if (c === '.' && from === 'de' && isDigit(body.charCodeAt(i + 1))) {
      // German skips a point before digits (".5" is 5); English would read it as a decimal point.
      out += ' ';
      i++;
    } else {
      out += c === ',' && to === 'de' ? ';' : c;
      i++;
    }
  }
  return out;
}

function rewriteLine(line, from, to) {
  const marker = LIST_RE.exec(line)[0];
  const rest = line.slice(marker.length);
  const cut = rest.indexOf('//');
  const body = cut === -1 ? rest : rest.slice(0, cut);
  const comment = cut === -1 ? '' : rest.slice(cut);
  return marker + rewriteBody(body, from, to) + comment;
}

function linesIn(lang, text) {
  const saved = context.lang;
  setLang(lang);
  try {
    return evaluate(text).lines;
  } finally {
    setLang(saved);
  }
}

export function convertText(text, from, to) {
  const entries = linesIn(from, text);
  return text
    .split('\n')
    .map((line, i) => (entries[i] === null ? line : rewriteLine(line, from, to)))
    .join('\n');
}
