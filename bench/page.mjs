// The page in the real program: start to the open note's results painted, render() after a
// one-line change, and the memory of the whole process tree beside MiniBrowser on about:blank.
// Usage: node bench/page.mjs [starts]
import { spawn } from 'node:child_process';
import { sleep, waitFor, withLaunch } from '../tests/e2e/harness.js';
import { notesFolder } from '../tests/e2e/notes-fixture.js';
import { MINIBROWSER, isProgram, memoryOf, startedAt, treeOf } from './lib/processes.mjs';

const STARTS = Number(process.argv[2] ?? 5);

const LINES = [
  'Miete: 1.250 €', 'Strom = 84,50 €', 'Wasser = 32 €', 'Summe', 'x = 3 kg * 4', 'x in g',
  '- [ ] 12 m * 3 m', '# Abschnitt', '// Kommentar 5 + 5', '100 km / 2 h', 'vor * 2', '19 % von 200',
  'sqrt(16) + pi', '24 °C in °F', 'Text ohne Rechnung', '3. Punkt 4 * 5',
];
const noteText = (lines, seed) =>
  Array.from({ length: lines }, (_, i) => LINES[(i + seed) % LINES.length]).join('\n');

// A thousand notes a day old, and the long one, newest, that opens.
function prepare(folders) {
  const old = Date.now() / 1000 - 86400;
  const notes = Array.from({ length: 1000 }, (_, i) => [`Notiz ${i}`, `Notiz ${i}\n${noteText(49, i)}`, old]);
  notesFolder([...notes, ['Lang', `Lang\n${noteText(999, 0)}`]])(folders);
}

const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];

// Wheel scrolling over the sheet, as a mouse gives it: the page notes every frame while the
// sheet moves, and the gaps between those frames are the figure.
async function scrolling(app) {
  await app.script(`
    const doc = document.getElementById('doc');
    const watch = { frames: [], tops: [], stop: false };
    window.__scroll = watch;
    const frame = () => {
      watch.frames.push(performance.now());
      watch.tops.push(doc.scrollTop);
      if (!watch.stop) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  `);
  await app.xdotool('mousemove', '800', '500', 'click', '--repeat', '40', '--delay', '25', '5');
  await sleep(1000);
  const { frames, tops } = await app.script('window.__scroll.stop = true; return window.__scroll');
  const first = tops.findIndex((top) => top !== tops[0]);
  const last = tops.findLastIndex((top, i) => i > 0 && top !== tops[i - 1]);
  if (first < 0) throw new Error('the sheet did not scroll');
  return { gaps: frames.slice(first, last + 1).map((at, i) => at - frames[first + i - 1]), distance: tops[last] - tops[0] };
}

const startTimes = [];
let renders = null;
let scrolls = null;
let memory = null;
for (let run = 0; run < STARTS; run++) {
  await withLaunch({ prepare }, async (app) => {
    const programTree = () => treeOf(isProgram(app.folders.home));
    const [root] = programTree().filter(isProgram(app.folders.home));
    // The page may say it is ready before the frame that shows the results.
    const painted = await waitFor(() =>
      app.script(
        `const [mark] = performance.getEntriesByName('first-render');
         return mark && performance.timeOrigin + mark.startTime;`,
      ), 'the first frame');
    startTimes.push(painted - startedAt(root));
    if (run > 0) return;
    // A one-line change of the 1,000-line note, among its lines in sight: the input handler, which renders at once, and
    // the time to the next frame, which also waits for the frame's turn.
    renders = await app.call(`
      const done = arguments[arguments.length - 1];
      const ed = document.getElementById('ed');
      const times = { handler: [], frame: [] };
      const step = (i) => {
        if (i === 60) return done(times);
        const line = ed.querySelectorAll('.ln')[20 + (i % 20)];
        line.firstChild ? (line.firstChild.textContent += '1') : line.append('1');
        const t0 = performance.now();
        ed.dispatchEvent(new InputEvent('input', { bubbles: true }));
        times.handler.push(performance.now() - t0);
        requestAnimationFrame(() => { times.frame.push(performance.now() - t0); setTimeout(() => step(i + 1), 30); });
      };
      step(0);
    `);
    scrolls = await scrolling(app);
    // Both trees at the same moment, so the libraries they share count half in each.
    const mini = spawn(MINIBROWSER, ['about:blank'], { env: app.env, stdio: 'ignore', detached: true });
    await sleep(4000);
    memory = { quillsum: memoryOf(programTree()), mini: memoryOf(treeOf((pid) => pid === String(mini.pid))) };
    process.kill(-mini.pid, 'SIGKILL');
  });
}

const ms = (x) => `${x.toFixed(1)} ms`;
console.log(`start to results painted (1,000 notes, 1,000-line note open): median ${ms(quantile(startTimes, 0.5))} over ${STARTS} starts (goal ≤ 600 ms)`);
const figures = (xs) => `median ${ms(quantile(xs, 0.5))}, p90 ${ms(quantile(xs, 0.9))}`;
console.log(`input handler with render() after a one-line change, 1,000 lines: ${figures(renders.handler)} (goal for render() ≤ 8 ms median)`);
console.log(`  to the next frame: ${figures(renders.frame)}`);
console.log(`wheel scrolling the 1,000-line note by ${scrolls.distance} px: frame gaps ${figures(scrolls.gaps)}, longest ${ms(Math.max(...scrolls.gaps))}`);
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const memoryText = ({ pss, own }) => `${mib(pss)} (${mib(own)} private)`;
console.log(`memory (PSS, whole process tree): Quillsum ${memoryText(memory.quillsum)}, MiniBrowser on about:blank ${memoryText(memory.mini)} (goal: no more than MiniBrowser)`);
