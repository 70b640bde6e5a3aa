// Long notes and a large folder in the real program, each goal beside its reference taken in this
// run: typing, Enter and pasting in long notes, opening them, a folder of 10,000 notes (start, the
// list's last row, a search key, typing, idle), the caret blinking and the memory of the whole
// process tree. A goal not met is printed as missed. Needs the automation build (make build).
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { program, python, root, sleep, waitFor, withLaunch } from '../tests/e2e/harness.js';
import { notesFolder, retryRow } from '../tests/e2e/notes-fixture.js';
import { longNote, median, middleLine } from './lib/notes.mjs';
import { INSTALL, press, timed, toTopLine, typing, withCtrl } from './lib/probe.mjs';
import { MINIBROWSER, cpuSeconds, isProgram, memoryOf, startedAt, treeOf } from './lib/processes.mjs';

if (!existsSync(program)) {
  console.error(`bench/scale.mjs: ${program} is missing; run make build first.`);
  process.exit(1);
}

const DAY = 86400;
const now = Date.now() / 1000;

// Clicks the row of the note titled `title`; the list may draw its rows again meanwhile.
const openRow = (app, title, lines, limit) =>
  retryRow(async () => {
    const row = await app.script(`return [...document.querySelectorAll('#notes .note .open')]
      .find((row) => row.querySelector('.t').textContent === arguments[0]) ?? null`, title);
    return row && { ms: await timed(app, () => row.click(), limit, 'mousedown', 'opened', lines, title) };
  }, `the row of ${title}`).then(({ ms }) => ms);

const startedTree = (app) => treeOf(isProgram(app.folders.home));
const programStart = (app) => startedAt(startedTree(app).find(isProgram(app.folders.home)));

// Start to the open note's results painted.
const startToPaint = async (app) =>
  (await waitFor(() =>
    app.script(`const [mark] = performance.getEntriesByName('first-render');
      return mark && performance.timeOrigin + mark.startTime;`), 'the first frame')) - programStart(app);

// Until the tree's processes have all started and it spends under 2 % of a core for two seconds
// running (at most 30 s): on a busy machine MiniBrowser takes a while to come up.
async function settled(tree) {
  const end = Date.now() + 30000;
  for (let quiet = 0; quiet < 2 && Date.now() < end; ) {
    const pids = tree();
    const cpu0 = cpuSeconds(pids);
    await sleep(1000);
    const busy = pids.length < 2 || cpuSeconds(pids) - cpu0 > 0.02 || tree().length !== pids.length;
    quiet = busy ? 0 : quiet + 1;
  }
}

// MiniBrowser on about:blank beside the program, for the memory and the idle CPU.
async function withMiniBrowser(app, body) {
  const mini = spawn(MINIBROWSER, ['about:blank'], { env: app.env, stdio: 'ignore', detached: true });
  const tree = () => treeOf((pid) => pid === String(mini.pid));
  try {
    await settled(tree);
    return await body(tree);
  } finally {
    process.kill(-mini.pid, 'SIGKILL');
  }
}

// CPU of both trees over the same seconds, in % of one core.
async function idleCpu(app, miniTree, seconds) {
  const ours = startedTree(app);
  const theirs = miniTree();
  const [a0, b0, t0] = [cpuSeconds(ours), cpuSeconds(theirs), Date.now()];
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - t0) / 1000;
  return { ours: (100 * (cpuSeconds(startedTree(app)) - a0)) / elapsed, mini: (100 * (cpuSeconds(miniTree()) - b0)) / elapsed };
}

// `node bench/scale.mjs long one many` takes only the named runs (all three without names): long
// notes, the folder of one note with the caret, the folder of 10,000 notes with idle.
const RUNS = ['long', 'one', 'many'];
const chosen = process.argv.slice(2);
const unknown = chosen.filter((name) => !RUNS.includes(name));
if (unknown.length) {
  console.error(`bench/scale.mjs: unknown run ${unknown.join(', ')}; choose from ${RUNS.join(', ')}.`);
  process.exit(1);
}
const runs = (name) => !chosen.length || chosen.includes(name);

const KEYS = 20;
// Each figure as it comes, so a long run shows where it is.
const figures = new Proxy({}, {
  set(target, key, value) {
    console.error(`  ${key}: ${JSON.stringify(value)}`);
    return Reflect.set(target, key, value);
  },
});

// Long notes: typing, Enter, pasting, opening and the memory with each open.
if (runs('long')) await withLaunch({
  prepare: notesFolder([
    ['Lang', longNote('Lang', 100000), now - 3 * DAY],
    ['Mittel', longNote('Mittel', 10000), now - 2 * DAY],
    ['Kurz', longNote('Kurz', 100), now - DAY],
  ]),
}, async (app) => {
  await app.script(INSTALL);
  figures.memory100 = memoryOf(startedTree(app)).pss;
  figures.typing100 = await typing(app, KEYS);
  figures.middle100 = await typing(app, KEYS, { line: middleLine(100) });
  figures.open10k = await openRow(app, 'Mittel', 10000, 60000);
  figures.memory10k = memoryOf(startedTree(app)).pss;
  figures.typing10k = await typing(app, KEYS);
  figures.middle10k = await typing(app, KEYS, { line: middleLine(10000) });
  // Enter in the middle of the line, then Backspace joins it again.
  await toTopLine(app);
  await press(app, Key.LEFT, Key.LEFT);
  const enters = [];
  for (let i = 0; i < 6; i++) {
    const n = i % 2 ? 10000 : 10001;
    const ms = await timed(app, () => press(app, i % 2 ? Key.BACK_SPACE : Key.ENTER), 20000, 'keydown', 'lines', n);
    if (ms === null) break;
    if (!(i % 2)) enters.push(ms);
  }
  figures.enter10k = enters.length === 3 ? median(enters) : null;
  figures.open100 = await openRow(app, 'Kurz', 100, 20000);
  // 5,000 lines pasted at the end of the 100-line note.
  const pasted = Array.from({ length: 5000 }, (_, i) => `Teil ${i}: ${i % 97} kg`).join('\n');
  await app.helper(python, ['-B', join(root, 'tests', 'e2e', 'clipboard-owner.py'), pasted]);
  await app.driver.executeScript('document.getElementById("ed").focus()');
  await withCtrl(app, Key.END);
  figures.paste5k = await timed(app, () => withCtrl(app, 'v'), 60000, 'keydown', 'lines', 5099);
  figures.open100k = await openRow(app, 'Lang', 100000, 150000);
  if (figures.open100k === null) return;
  figures.typing100k = await typing(app, KEYS, { limit: 30000 });
  figures.middle100k = await typing(app, KEYS, { limit: 30000, line: middleLine(100000) });
  // The caret blinks at the typed line; then MiniBrowser's window takes the focus.
  await sleep(1000);
  figures.caret = await idleCpu(app, () => [], 10);
  await withMiniBrowser(app, async (miniTree) => {
    figures.memory100k = memoryOf(startedTree(app)).pss;
    figures.memoryMini100k = memoryOf(miniTree()).pss;
    figures.idleMini = (await idleCpu(app, miniTree, 5)).mini;
  });
});

// A folder of one note, the reference for the large folder; the memory at start beside
// MiniBrowser on about:blank.
const MEASURED = longNote('Messung', 1000);
if (runs('one')) await withLaunch({ prepare: notesFolder([['Messung', MEASURED]]) }, async (app) => {
  figures.startOne = await startToPaint(app);
  await app.script(INSTALL);
  figures.typingOne = await typing(app, KEYS);
  await withMiniBrowser(app, async (miniTree) => {
    figures.memoryStart = memoryOf(startedTree(app)).pss;
    figures.memoryMini = memoryOf(miniTree()).pss;
  });
});

// A folder of 10,000 notes with the same note open: idle once the list is full, with MiniBrowser's
// window in front; then a search key and typing.
const many = Array.from({ length: 10000 }, (_, i) => [`Notiz ${i}`, `Notiz ${i}\n${i} € + 5 €`, now - 10 * DAY - i]);
if (runs('many')) await withLaunch({ prepare: notesFolder([...many, ['Messung', MEASURED]]) }, async (app) => {
  figures.startMany = await startToPaint(app);
  const start = programStart(app);
  // The oldest note's row is the list's last, drawn once the list is scrolled to its end.
  const last = await waitFor(() => app.call(`const done = arguments[arguments.length - 1];
    const list = document.getElementById('notes');
    list.scrollTop = list.scrollHeight;
    requestAnimationFrame(() => {
      const rows = list.querySelectorAll('.note .t');
      done(rows.length && rows[rows.length - 1].textContent === 'Notiz 9999' ? performance.timeOrigin + performance.now() : null);
    });`),
  'the last row', 180000).catch(() => null);
  figures.lastRow = last === null ? null : last - start;
  await app.script('document.activeElement.blur(); getSelection().removeAllRanges()');
  await withMiniBrowser(app, async (miniTree) => {
    figures.idle = await idleCpu(app, miniTree, 30);
  });
  await app.script(INSTALL);
  const searches = [];
  await app.driver.executeScript('document.getElementById("q").focus()');
  for (const key of ['9', Key.BACK_SPACE, '8', Key.BACK_SPACE]) {
    const ms = await timed(app, () => press(app, key), 120000, 'keydown', 'list');
    if (ms === null) break;
    searches.push(ms);
  }
  figures.search = searches.length === 4 ? median(searches) : null;
  figures.typingMany = await typing(app, KEYS);
});

const ms = (x) => (x === null ? 'not done in time' : `${x.toFixed(1)} ms`);
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const pct = (x) => `${x.toFixed(1)} %`;
// A goal whose figure or reference belongs to a run not taken is left out.
const skipped = (...values) => values.some((value) => value === undefined);
// One goal: the figure, its reference, the ratio and whether it is met.
function goal(what, figure, reference, limit, show = ms) {
  if (skipped(figure, reference)) return;
  const ratio = figure === null || reference === null ? null : figure / reference;
  const met = ratio !== null && ratio <= limit;
  console.log(
    `${what}: ${show(figure)}, reference ${show(reference)}, ratio ${ratio === null ? '-' : ratio.toFixed(2)} ` +
      `(goal ≤ ${limit}) ${met ? 'met' : 'MISSED'}`,
  );
}
function absolute(what, figure, limit, show, reference) {
  if (skipped(figure, reference)) return;
  const met = figure !== null && figure <= limit;
  console.log(`${what}: ${show(figure)} (goal ≤ ${show(limit)}; ${reference}) ${met ? 'met' : 'MISSED'}`);
}

const f = figures;
absolute('typing, 100-line note, key to frame (median)', f.typing100, 16, ms, 'on an idle 8-core machine');
goal('typing, 10,000-line note vs 100-line note', f.typing10k, f.typing100, 1.3);
goal('typing, 100,000-line note vs 100-line note', f.typing100k, f.typing100, 1.6);
goal('typing at the end of an assignment in the middle, 10,000 lines vs 100 lines', f.middle10k, f.middle100, 1.2);
goal('typing at the end of an assignment in the middle, 100,000 lines vs 100 lines', f.middle100k, f.middle100, 1.4);
goal('Enter in the middle of a 10,000-line note vs a typed character (100 lines)', f.enter10k, f.typing100, 1.5);
goal('pasting 5,000 lines vs a typed character (100 lines)', f.paste5k, f.typing100, 5);
goal('opening a 10,000-line note vs a 100-line note (click to painted)', f.open10k, f.open100, 3);
goal('opening a 100,000-line note vs a 100-line note', f.open100k, f.open100, 6);
goal('10,000 notes: start to results painted vs a folder of one note', f.startMany, f.startOne, 1.5);
absolute('10,000 notes: last row of the list reachable, from start', f.lastRow, 1000, ms, 'absolute');
goal('10,000 notes: a search key vs a typed character (folder of one note)', f.search, f.typingOne, 4);
goal('10,000 notes: typing vs typing in a folder of one note', f.typingMany, f.typingOne, 1.3);
absolute('10,000 notes: idle 30 s, not focused, whole tree', f.idle?.ours, 1, pct, f.idle && `MiniBrowser on about:blank meanwhile ${pct(f.idle.mini)}`);
absolute('caret blinking in a 100,000-line note, whole tree', f.caret?.ours, 3, pct, f.idleMini === undefined ? undefined : `MiniBrowser idle on about:blank ${pct(f.idleMini)}`);
goal('memory (PSS, whole tree): 10,000-line note open vs 100-line note', f.memory10k, f.memory100, 1.3, mib);
goal('memory (PSS, whole tree): 100,000-line note open vs 100-line note', f.memory100k, f.memory100, 1.5, mib);
goal('memory (PSS, whole tree): 100,000-line note open vs MiniBrowser on about:blank', f.memory100k, f.memoryMini100k, 1.5, mib);
goal('memory (PSS, whole tree) at start vs MiniBrowser on about:blank', f.memoryStart, f.memoryMini, 1.5, mib);
process.exit(0);
