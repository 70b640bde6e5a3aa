// Median time of one whole `evaluate` on long realistic notes (the page evaluates on every keystroke).
import v8 from 'node:v8';
import vm from 'node:vm';
import { all, create } from 'mathjs';
import { evaluate, evaluateIncremental, convertText, setLang } from '../src/engine/index.js';
import { LINE_MAX } from '../src/engine/evaluate.js';

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

const SECTION = [
  'Stundensatz = 68 €/h',
  '1 USD = 0,86 €',
  '# Projekt {i}',
  '- Dichtungssatz 4 * 18,50 €',
  '- Zylinder 245{v} €',
  '- [x] Arbeitszeit 2,5 h * Stundensatz',
  'Ventilblock 1.240{v} $ in €',
  'Summe',
  'Brutto: Summe + 19 %',
  'Pro Teil: vor / 3 // geteilt',
  'Schnitt',
  'Termin am 20.12.2025 mit Herrn Maier vor Ort prüfen',
  '',
  '## Technik',
  'Kraft: 6 bar * 8{v} cm²',
  'Leistung = 2 kW * 3 h',
  'Leistung in MJ',
  '230 V / 10{v} A',
  '120 km/h in m/s',
  '',
];

// In a varied note the amounts differ from block to block, as in real notes: each line is its own
// text, and the sums in every block have values of their own.
function note(lines, varied = false) {
  const out = [];
  for (let i = 0; out.length < lines; i++) {
    for (const l of SECTION) out.push(l.replace('{i}', String(i)).replace('{v}', varied ? `,${i}` : ''));
  }
  return out.slice(0, lines).join('\n');
}

function timings(fn, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    fn(i);
    times.push(performance.now() - t0);
  }
  return times.sort((a, b) => a - b);
}

const median = (fn, runs) => timings(fn, runs)[Math.floor(runs / 2)];

// Both notes get the same warm-up and the same number of runs, timed in alternating rounds so a busy
// spell on the machine weighs on both alike (no forced collection: it would shrink the young
// generation for the next runs). The middle half of the runs shows how steady the figure is.
const WARM_UP = 30;
const ROUNDS = 5;
const PER_ROUND = 21;
function wholeNotes(texts) {
  for (let i = 0; i < WARM_UP; i++) for (const text of texts) evaluate(text);
  const times = texts.map(() => []);
  for (let r = 0; r < ROUNDS; r++) {
    texts.forEach((text, k) => times[k].push(...timings(() => evaluate(text), PER_ROUND)));
  }
  return times.map((ts) => {
    ts.sort((a, b) => a - b);
    const at = (f) => ts[Math.floor(f * (ts.length - 1))];
    return { median: at(0.5), q1: at(0.25), q3: at(0.75) };
  });
}
const spread = (m) => `${m.median.toFixed(2)} ms median (middle half ${m.q1.toFixed(2)}-${m.q3.toFixed(2)} ms)`;

setLang('de');
const small = note(1000);
const large = note(10000);
// A new text each run, so the long line is read afresh every time.
const longLine = (i) => 'Wort 5 m + '.repeat(9091).slice(0, 100000 - i) + ' '.repeat(i);
const [m1, m10, v1, v10] = wholeNotes([small, large, note(1000, true), note(10000, true)]);
const mLong = median((i) => evaluate(longLine(i)), 11);
// The longest code still calculated, and a line of a million characters, which is refused; each
// run a new text.
function ofLength(unit, n) {
  const head = unit.repeat(Math.ceil(n / unit.length)).slice(0, n - 3);
  return (i) => head + String(i % 100).padStart(3);
}
const LENGTHS = [[LINE_MAX, 'the longest calculated'], [1000000, '1,000,000 characters']];
const mLengths = LENGTHS.flatMap(([n, what]) => [['"€" signs', '€'], ['sums', '1 + ']].map(([kind, unit]) => {
  const line = ofLength(unit, n);
  return [`${what}, ${kind}`, median((i) => evaluate(line(i)), 11)];
}));
// Lines that once read in quadratic time: no colon for a label, long digit runs read again and again.
const LONG = [
  ['de', 'words and sums, 330,000 characters', 'Wort 5 m + '.repeat(30000) + 'x'],
  ['de', 'one name, 300,000 characters', 'a'.repeat(300000)],
  ['de', '"=" then blanks, 300,000 characters', '='.repeat(150000) + ' '.repeat(150000)],
  ['de', 'assignment, blanks, then a line separator, 300,000 characters', 'x =' + ' '.repeat(300000) + '5\u2028'],
  ['de', 'German groups ending in ".", 300,000 characters', '1' + '.234'.repeat(75000) + '.'],
  ['en', 'English groups ending in ",12", 300,000 characters', '1' + ',234'.repeat(75000) + ',12'],
  ['en', 'English "1,2" repeated, 300,000 characters', '1,2'.repeat(100000)],
];
const CONVERT = [
  ['en', 'de', 'English grouped number, 100,000 characters', '1' + ',234'.repeat(25000) + '.5 m'],
  ['en', 'de', 'English groups ending in ",12", 100,000 characters', '1' + ',234'.repeat(25000) + ',12'],
  ['de', 'en', 'German groups ending in ".", 100,000 characters', '1' + '.234'.repeat(25000) + '.'],
];
const fresh = (line, i) => line + ' '.repeat(i);
const mLongLines = LONG.map(([lang, what, line]) => {
  setLang(lang);
  return [what, median((i) => evaluate(fresh(line, i)), 11)];
});
const mConvert = CONVERT.map(([from, to, what, line]) => [what, median((i) => convertText(fresh(line, i), from, to), 11)]);
setLang('de');
// What the caches keep after many edits: of one long line, and of one line each in a long note.
function heapKeptMB(edit) {
  gc();
  const heap0 = process.memoryUsage().heapUsed;
  for (let i = 0; i < 300; i++) evaluate(edit(i));
  gc();
  return (process.memoryUsage().heapUsed - heap0) / 1e6;
}
const keptMB = heapKeptMB((i) => longLine(i % 50) + 'x'.repeat(i));
const noteLines = large.split('\n');
const keptNoteMB = heapKeptMB((i) => {
  const lines = noteLines.slice();
  lines[i] = `Neu ${i} 7 kg * ${i}`;
  return lines.join('\n');
});
// One edit after another in the middle of a long varied note, each evaluated from the previous
// result and, for the reference, whole: a digit typed in an amount, a line break that splits a
// block, a rate changed that every line after it up to the next rate line reads, and a variable
// that no later line reads.
const EDITS = [
  ['a digit typed in an amount', (lines, mid, i) => lines.splice(mid + 4, 1, `- Zylinder 245,${i} €`)],
  ['Enter in the middle of a block', (lines, mid, i) => lines.splice(mid + 4, i % 2, ...(i % 2 ? [] : ['']))],
  ['a rate line changed', (lines, mid, i) => lines.splice(mid + 1, 1, `1 USD = 0,8${i % 10} €`)],
  // Variables live to the note's end: every later line is looked at, and evaluated if it reads one.
  ['a variable on the first line changed', (lines, mid, i) => lines.splice(0, 1, `Basis = ${i} €`)],
];
function edits(size, edit) {
  const lines = note(size, true).split('\n');
  const mid = Math.floor(size / 40) * 20;
  let last = evaluateIncremental(null, lines.join('\n'));
  const times = { whole: [], incremental: [] };
  for (let i = 0; i < 41; i++) {
    edit(lines, mid, i);
    const text = lines.join('\n');
    let t0 = performance.now();
    last = evaluateIncremental(last, text);
    times.incremental.push(performance.now() - t0);
    t0 = performance.now();
    evaluate(text);
    times.whole.push(performance.now() - t0);
  }
  const at = (ts) => ts.sort((a, b) => a - b)[ts.length >> 1];
  return { whole: at(times.whole), incremental: at(times.incremental) };
}
// A whole note of lines the engine has never seen (opening a note, a language switch) beside
// mathjs evaluating the same expressions line by line, each line in its own syntax where the two
// differ ("in" against "to"); every run's numbers are new to both.
const math = create(all);
const PAIRS = [
  ['a{i} = {i}.5 kg * 4', 'a{i} = {i}.5 kg * 4'],
  ['a{i} in g', 'a{i} to g'],
  ['{i} km / 2 h', '{i} km / 2 h'],
  ['12 m * {i} m', '12 m * {i} m'],
  ['sqrt({i}) + pi', 'sqrt({i}) + pi'],
  ['({i} + 4.5) * 2 - 7 / 3', '({i} + 4.5) * 2 - 7 / 3'],
  ['2 kW * {i} h', '2 kW * {i} h'],
  ['{i}0 km/h in m/s', '{i}0 km/h to m/s'],
  ['b{i} = a{i} * 3', 'b{i} = a{i} * 3'],
  ['b{i} / 2 + a{i}', 'b{i} / 2 + a{i}'],
];
const NEW_LINES = 10000;
const newLines = (run, side) => Array.from({ length: NEW_LINES }, (_, k) =>
  PAIRS[k % PAIRS.length][side].replaceAll('{i}', String(run * NEW_LINES + Math.floor(k / PAIRS.length))));
function mathjsNote(lines) {
  const scope = new Map();
  for (const line of lines) math.evaluate(line, scope);
}
function newNotes(runs) {
  setLang('en');
  const ours = [];
  const theirs = [];
  for (let run = 0; run < runs; run++) {
    const text = newLines(run, 0).join('\n');
    const lines = newLines(run, 1);
    let t0 = performance.now();
    evaluate(text);
    ours.push(performance.now() - t0);
    t0 = performance.now();
    mathjsNote(lines);
    theirs.push(performance.now() - t0);
  }
  setLang('de');
  // The first runs warm both up.
  const at = (ts) => ts.slice(3).sort((a, b) => a - b)[(ts.length - 3) >> 1];
  return { ours: at(ours), theirs: at(theirs) };
}
const mNew = newNotes(14);
const mEdits = [10000, 100000].flatMap((size) => EDITS.map(([what, edit]) => [size, what, edits(size, edit)]));
console.log(`evaluate  1,000 lines: ${spread(m1)} (goal ≤ 4 ms)`);
console.log(`evaluate 10,000 lines: ${spread(m10)}`);
console.log(`ratio 10,000 / 1,000: ${(m10.median / m1.median).toFixed(1)} (goal ≤ 12)`);
console.log(`varied note, 1,000 lines: ${spread(v1)}; 10,000 lines: ${spread(v10)}`);
console.log(`varied note, ratio 10,000 / 1,000: ${(v10.median / v1.median).toFixed(1)}`);
console.log(`one line of 100,000 characters: ${mLong.toFixed(2)} ms median (goal well under 50 ms)`);
for (const [what, m] of mLengths) console.log(`one line, ${what}: ${m.toFixed(2)} ms median`);
for (const [what, m] of mLongLines) console.log(`evaluate, ${what}: ${m.toFixed(2)} ms median`);
for (const [what, m] of mConvert) console.log(`convertText, ${what}: ${m.toFixed(2)} ms median`);
console.log(`heap kept after 300 edits of a 100,000-character line: ${keptMB.toFixed(0)} MB`);
console.log(`heap kept after 300 one-line edits of the 10,000-line note: ${keptNoteMB.toFixed(0)} MB`);
const newRatio = mNew.ours / mNew.theirs;
console.log(
  `whole note of 10,000 new lines: ${mNew.ours.toFixed(1)} ms median, mathjs on the same expressions ` +
    `${mNew.theirs.toFixed(1)} ms, ratio ${newRatio.toFixed(2)} (goal ≤ 0.5) ${newRatio <= 0.5 ? 'met' : 'MISSED'}`,
);
for (const [size, what, m] of mEdits) {
  console.log(
    `${what}, ${size.toLocaleString('en')} lines: from the previous result ${m.incremental.toFixed(2)} ms median, ` +
      `whole ${m.whole.toFixed(2)} ms (${(m.whole / m.incremental).toFixed(0)}× faster)`,
  );
}
