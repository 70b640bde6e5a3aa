// Rewrites the numbers of a note from one notation into the other, keeping every value.
import { context } from '../context.js';
import { evaluate, LIST_RE } from './evaluate.js';
import { NUM_RE, ID_CHAR, isWordNum, digitRunAt } from './tokens.js';

const PLAIN = {
  de: /(\d+)(?:[.,](\d+))?/y,
  en: /(\d+)(?:\.(\d+))?/y,
};
const LEADING_FRAC = /\d+/y;

export function numInfo(s, lg) {
  const { group, gsep, dsep } = NUM_RE[lg];
  group.lastIndex = 0;
  const g = group.exec(s);
  if (g) {
    const [int, frac = ''] = g[0].split(dsep);
    return { len: g[0].length, int: int.replaceAll(gsep, ''), frac, grouped: true };
  }
  const re = PLAIN[lg];
  re.lastIndex = 0;
  const m = re.exec(s);
  return { len: m[0].length, int: m[1], frac: m[2] ?? '', grouped: false };
}

export function emitNum(n, lg) {
  const { gsep, dsep } = NUM_RE[lg];
  const int = n.grouped ? n.int.replace(/\B(?=(\d{3})+$)/g, gsep) : n.int;
  return n.frac ? int + dsep + n.frac : int;
}

const isDigit = (c) => c >= '0' && c <= '9';

function rewriteBody(body, from, to) {
  const srcDsep = NUM_RE[from].dsep;
  let out = '';
  let i = 0;
  while (i < body.length) {
    const c = body[i];
    const afterName = i > 0 && ID_CHAR.test(body[i - 1]);
    if (isDigit(c) && !afterName) {
      const run = digitRunAt(body, i);
      if (isWordNum(run, from)) {
        out += run;
        i += run.length;
      } else {
        const n = numInfo(body.slice(i), from);
        out += emitNum(n, to);
        i += n.len;
      }
    } else if (c === srcDsep && !afterName && isDigit(body[i + 1] ?? '')) {
      // The tokenizer reads ",5" (German) and ".5" (English) as 0.5; keep that value.
      LEADING_FRAC.lastIndex = i + 1;
      const frac = LEADING_FRAC.exec(body)[0];
      out += emitNum({ int: '0', frac, grouped: false }, to);
      i += 1 + frac.length;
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
  context.lang = lang;
  try {
    return evaluate(text).lines;
  } finally {
    context.lang = saved;
  }
}

export function convertText(text, from, to) {
  const entries = linesIn(from, text);
  return text
    .split('\n')
    .map((line, i) => (entries[i] === null ? line : rewriteLine(line, from, to)))
    .join('\n');
}
