// The page in the real program: start to the open note's results painted, render() after a
// one-line change, and the memory of the whole process tree beside MiniBrowser on about:blank.
// Usage: node bench/page.mjs [starts]
import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, sleep } from '../tests/e2e/harness.js';

const STARTS = Number(process.argv[2] ?? 5);
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const LINES = [
  'Miete: 1.250 €', 'Strom = 84,50 €', 'Wasser = 32 €', 'Summe', 'x = 3 kg * 4', 'x in g',
  '- [ ] 12 m * 3 m', '# Abschnitt', '// Kommentar 5 + 5', '100 km / 2 h', 'vor * 2', '19 % von 200',
  'sqrt(16) + pi', '24 °C in °F', 'Text ohne Rechnung', '3. Punkt 4 * 5',
];
const noteText = (lines, seed) =>
  Array.from({ length: lines }, (_, i) => LINES[(i + seed) % LINES.length]).join('\n');

function prepare(folders) {
  const dir = join(folders.documents, 'Quillsum');
  mkdirSync(dir, { recursive: true });
  const old = Date.now() / 1000 - 86400;
  for (let i = 0; i < 1000; i++) {
    const file = join(dir, `Notiz ${i}.calc`);
    writeFileSync(file, `Notiz ${i}\n${noteText(49, i)}`);
    utimesSync(file, old, old);
  }
  writeFileSync(join(dir, 'Lang.calc'), `Lang\n${noteText(999, 0)}`);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];

// Processes whose environment names this HOME, and everything they started.
function treeOf(predicate) {
  const pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name));
  const parent = new Map();
  const roots = [];
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (predicate(pid)) roots.push(pid);
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Set(roots);
  for (let grown = true; grown; ) {
    grown = false;
    for (const [pid, ppid] of parent) {
      if (tree.has(ppid) && !tree.has(pid)) {
        tree.add(pid);
        grown = true;
      }
    }
  }
  return [...tree];
}

const commOf = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
const pssKiB = (pids) =>
  pids.reduce((sum, pid) => {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      return sum + (match ? Number(match[1]) : 0);
    } catch {
      return sum;
    }
  }, 0);
const programTree = () =>
  treeOf((pid) => {
    try {
      return commOf(pid).startsWith('quillsum-autom');
    } catch {
      return false;
    }
  });

// Process start in ms since 1970, from the kernel's boot time and the start tick.
function startedAt(pid) {
  const btime = Number(/^btime (\d+)/m.exec(readFileSync('/proc/stat', 'utf8'))[1]);
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const ticks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  return btime * 1000 + (ticks * 1000) / 100;
}

async function withApp(body) {
  const cleanups = [];
  try {
    const app = await launch({ after: (fn) => cleanups.push(fn) }, { prepare });
    return await body(app);
  } finally {
    for (const fn of cleanups.reverse()) await fn();
  }
}

const startTimes = [];
let renders = [];
let memory = null;
for (let run = 0; run < STARTS; run++) {
  await withApp(async (app) => {
    const [root] = programTree().filter((pid) => commOf(pid).startsWith('quillsum-autom'));
    const painted = await app.script(
      `const [mark] = performance.getEntriesByName('first-render');
       return performance.timeOrigin + mark.startTime;`,
    );
    startTimes.push(painted - startedAt(root));
    if (run > 0) return;
    // Render of the 1,000-line note after a one-line change, to the next frame.
    renders = await app.call(`
      const done = arguments[arguments.length - 1];
      const ed = document.getElementById('ed');
      const times = [];
      const step = (i) => {
        if (i === 60) return done(times);
        const line = ed.children[500 + (i % 20)];
        line.firstChild ? (line.firstChild.textContent += '1') : line.append('1');
        const t0 = performance.now();
        ed.dispatchEvent(new InputEvent('input', { bubbles: true }));
        requestAnimationFrame(() => { times.push(performance.now() - t0); setTimeout(() => step(i + 1), 30); });
      };
      step(0);
    `);
    await sleep(1500);
    const quillsum = pssKiB(programTree());
    const mini = spawn(MINIBROWSER, ['about:blank'], { env: app.env, stdio: 'ignore', detached: true });
    await sleep(4000);
    const miniPss = pssKiB(treeOf((pid) => pid === String(mini.pid)));
    process.kill(-mini.pid, 'SIGKILL');
    memory = { quillsum, mini: miniPss };
  });
}

const ms = (x) => `${x.toFixed(1)} ms`;
console.log(`start to results painted (1,000 notes, 1,000-line note open): median ${ms(median(startTimes))} over ${STARTS} starts (goal ≤ 600 ms)`);
console.log(`render after a one-line change, 1,000 lines: median ${ms(median(renders))}, p90 ${ms(quantile(renders, 0.9))} (goal ≤ 8 ms median)`);
console.log(`memory (PSS, whole process tree): Quillsum ${(memory.quillsum / 1024).toFixed(1)} MiB, MiniBrowser on about:blank ${(memory.mini / 1024).toFixed(1)} MiB`);
