// What a note of a given size costs before anything is drawn: the engine's first evaluation, a
// typed key evaluated on from the last results, the heap the text and its results hold, and the
// text crossing the bridge as JSON; beside it the host reading the file (command driver), which
// refuses a note above the size the program serves. Short calculation lines are the worst case:
// the engine's work and memory grow with the number of lines.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import v8 from 'node:v8';
import vm from 'node:vm';
import { evaluateIncremental } from '../src/engine/index.js';
import { NOTE_MAX_BYTES } from '../src/store/oversize.js';

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');
const driver = new URL('../build/quillsum-commands', import.meta.url).pathname;

const LINES = ['Miete: 1.250 €', 'Strom = 84,50 €', 'Summe', 'x = 3 kg * 4', 'x in g', '- [ ] 12 m * 3 m', '# Abschnitt',
  '100 km / 2 h', 'vor * 2', '19 % von 200', 'Text ohne Rechnung', ''];
const MB = 1e6;
const SIZES = [0.01, 1, 2, 5, 10, 50];
const KEYS = 15;

// A note of at most `bytes` bytes, as near to it as a line allows.
function noteOf(bytes) {
  const lines = ['Messung', 'Messwert: 7'];
  let size = Buffer.byteLength(lines.join('\n'));
  for (let i = 0; ; i++) {
    const line = LINES[i % LINES.length];
    if (size + Buffer.byteLength(line) + 1 > bytes) return lines.join('\n');
    lines.push(line);
    size += Buffer.byteLength(line) + 1;
  }
}

const timed = (act) => {
  const t0 = performance.now();
  const value = act();
  return [performance.now() - t0, value];
};
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

// The host's answer to read_note for the note in a folder of its own: time and answer size.
function hostRead(text) {
  const dir = mkdtempSync(join(tmpdir(), 'quillsum-size-'));
  try {
    writeFileSync(join(dir, 'Messung.calc'), text);
    const request = `${JSON.stringify({ cmd: 'read_note', args: { dir, name: 'Messung' } })}\n`;
    const [ms, answer] = timed(() => execFileSync(driver, { input: request, maxBuffer: 1 << 30 }));
    return { ms, answer: answer.length, refused: answer.includes('"err"') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

console.log(`notes up to ${NOTE_MAX_BYTES / MB} MB open; larger ones are refused before they are read`);
for (const size of SIZES) {
  let text = noteOf(size * MB);
  const lines = text.split('\n').length;
  gc();
  const heapBefore = process.memoryUsage().heapUsed;
  let [openMs, last] = timed(() => evaluateIncremental(null, text));
  gc();
  const heap = (process.memoryUsage().heapUsed - heapBefore) / MB;
  const keys = [];
  for (let i = 0; i < KEYS; i++) {
    text = i % 2 ? text.slice(0, 19) + text.slice(20) : `${text.slice(0, 19)}5${text.slice(19)}`;
    let ms;
    [ms, last] = timed(() => evaluateIncremental(last, text));
    keys.push(ms);
  }
  const [jsonMs] = timed(() => JSON.parse(JSON.stringify(text)));
  const host = hostRead(text);
  const read = host.refused ? `refused in ${host.ms.toFixed(0)} ms` : `${host.ms.toFixed(0)} ms, ${(host.answer / MB).toFixed(1)} MB answer`;
  console.log(
    `${size} MB, ${lines} lines: first evaluation ${openMs.toFixed(0)} ms, a key ${median(keys).toFixed(2)} ms (median), ` +
      `heap ${heap.toFixed(0)} MB, JSON both ways ${jsonMs.toFixed(0)} ms; host read_note ${read}`,
  );
  last = null;
}
