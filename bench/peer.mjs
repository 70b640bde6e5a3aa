// The program beside a well-kept code editor in the same web view: CodeMirror 6, bundled into a
// page of its own and opened in MiniBrowser under WebKitWebDriver, types the same keys at the end
// of the same assignment in the middle of the same 100-, 10,000- and 100,000-line notes, each key
// timed from its keydown to the frame painted after the change is drawn. Needs the automation
// build (make build).
import { copyFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';
import { Key } from 'selenium-webdriver';
import { program, waitFor, withBrowser, withLaunch } from '../tests/e2e/harness.js';
import { withNote } from '../tests/e2e/notes-fixture.js';
import { WARM_UP, keyAt, longNote, median, middleLine } from './lib/notes.mjs';
import { INSTALL, typing } from './lib/probe.mjs';
import { MINIBROWSER } from './lib/processes.mjs';

if (!existsSync(program)) {
  console.error(`bench/peer.mjs: ${program} is missing; run make build first.`);
  process.exit(1);
}

const KEYS = 20;
const SIZES = [100, 10000, 100000];
const LIMIT = 30000;
const here = new URL('.', import.meta.url).pathname;

// The program: the note open, all its results shown, then the keys; and its window's size, which
// the peer's window takes.
const ours = (lines) =>
  withLaunch({ prepare: withNote('Messung', longNote('Messung', lines)) }, async (app) => {
    await waitFor(() => app.script('return parseInt(document.getElementById("stat").textContent, 10) === arguments[0]', lines),
      'the whole note', 150000);
    await app.script(INSTALL);
    const ms = await typing(app, KEYS, { limit: LIMIT, line: middleLine(lines) });
    return { ms, size: await app.script('return { width: outerWidth, height: outerHeight }') };
  });

// The peer's page, bundled into a folder of its own.
async function peerPage() {
  const dir = mkdtempSync(join(tmpdir(), 'quillsum-peer-'));
  await build({ entryPoints: [join(here, 'peer', 'editor.js')], bundle: true, format: 'iife', minify: true,
    outfile: join(dir, 'editor.bundle.js'), logLevel: 'error' });
  copyFileSync(join(here, 'peer', 'index.html'), join(dir, 'index.html'));
  return dir;
}

// The peer: the same note, the caret at the end of the same line, the same keys.
async function theirs(page, lines, size) {
  return withBrowser({ browserName: 'MiniBrowser', binary: MINIBROWSER, args: ['--automation'] }, async (peer) => {
    await peer.driver.manage().window().setRect(size);
    await peer.driver.get(pathToFileURL(join(page, 'index.html')).href);
    await waitFor(() => peer.script('return Boolean(window.__peer)'), 'the peer page');
    await peer.script('window.__peer.open(arguments[0], arguments[1])', longNote('Messung', lines), middleLine(lines));
    const times = [];
    for (let i = 0; i < KEYS + WARM_UP; i++) {
      const count = await peer.script('return window.__peer.times.length');
      await peer.driver.actions().sendKeys(keyAt(i, Key.BACK_SPACE)).perform();
      try {
        await waitFor(() => peer.script('return window.__peer.times.length > arguments[0]', count), 'the key', LIMIT);
      } catch {
        return null;
      }
      if (i >= WARM_UP) times.push(await peer.script('return window.__peer.times.at(-1)'));
    }
    return median(times);
  });
}

const page = await peerPage();
const rows = [];
try {
  for (const lines of SIZES) {
    const { ms: figure, size } = await ours(lines);
    const peer = await theirs(page, lines, size);
    console.error(`  ${lines} lines: program ${figure}, peer ${peer}`);
    rows.push({ lines, figure, peer });
  }
} finally {
  rmSync(page, { recursive: true, force: true });
}

const ms = (x) => (x === null ? 'not done in time' : `${x.toFixed(1)} ms`);
const ratio = (a, b) => (a === null || b === null ? null : a / b);
const GOAL = 1.5;
const [small] = rows;
for (const { lines, figure, peer } of rows) {
  const r = ratio(figure, peer);
  const grow = (x, base) => (x === null || base === null ? '-' : `${(x / base).toFixed(2)}× its 100-line figure`);
  console.log(
    `typing at the end of an assignment in the middle, ${lines.toLocaleString('en')} lines: program ${ms(figure)} ` +
      `(${grow(figure, small.figure)}), CodeMirror 6 ${ms(peer)} (${grow(peer, small.peer)}), ` +
      `ratio ${r === null ? '-' : r.toFixed(2)} (goal ≤ ${GOAL}) ${r !== null && r <= GOAL ? 'met' : 'MISSED'}`,
  );
}
process.exit(0);
