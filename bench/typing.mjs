// Typing latency in the real program: real key events through WebDriver into a long note, each
// timed in the page from its keydown to the next animation frame after the results column
// shows the edit. Needs the automation build (make build).
import { existsSync } from 'node:fs';
import { Key } from 'selenium-webdriver';
import { DEMO } from '../src/texts/demo.js';
import { program, waitFor, withLaunch } from '../tests/e2e/harness.js';
import { withNote } from '../tests/e2e/notes-fixture.js';

const WARM_UP = 6;
const KEYS = 60;
// The line typed into, in the middle of the note; digits go after its 7.
const TYPED = 'Messwert = 7';

// A long note made of the German demo note, again and again, with the typed line in the middle.
function longNote(lines) {
  const demo = DEMO.de.trimEnd().split('\n');
  const out = [];
  while (out.length < lines) out.push(...demo);
  out.length = lines;
  out[Math.floor(lines / 2)] = TYPED;
  return out.join('\n');
}

// The page's timing hooks: the keydown starts a timer, and once the cell of the typed line shows
// a new value, the next frame stops it.
const INSTALL = `
  const [line] = arguments;
  const ed = document.getElementById('ed');
  const cell = () => document.querySelector('#res [data-i="' + line + '"]').textContent;
  const bench = { times: [], shown: [], t0: 0, before: null };
  window.__bench = bench;
  addEventListener('keydown', () => {
    bench.t0 = performance.now();
    bench.before = cell();
  }, true);
  new MutationObserver(() => {
    const value = cell();
    if (bench.before === null || value === bench.before) return;
    bench.before = null;
    const t0 = bench.t0;
    requestAnimationFrame(() => {
      bench.times.push(performance.now() - t0);
      bench.shown.push(value);
    });
  }).observe(document.getElementById('res'), { childList: true, characterData: true, subtree: true });
  const cells = [...document.querySelectorAll('#res > [data-i]')];
  const at = ed.querySelectorAll('.ln')[cells.findIndex((c) => c.dataset.i === String(line))].lastChild;
  const end = at.lastChild ?? at;
  getSelection().setBaseAndExtent(end, end.length ?? end.childNodes.length, end, end.length ?? end.childNodes.length);
`;

// Only the lines in sight are drawn: the desk is scrolled, a line's height at a time, until the
// typed line is.
const SCROLL_TO = `const [line, done] = arguments;
  const doc = document.getElementById('doc');
  const frame = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  const z = Number(document.getElementById('page').style.getPropertyValue('--z')) || 1;
  (async () => {
    doc.scrollTop = doc.scrollHeight / 2 - doc.clientHeight / 2;
    for (let tries = 0; tries < 50; tries++) {
      await frame();
      if (document.querySelector('#res [data-i="' + line + '"]')) return done();
      const seen = [...document.querySelectorAll('#res > [data-i]')].map((c) => Number(c.dataset.i));
      const middle = seen[seen.length >> 1];
      doc.scrollTop += (line - middle) * 22 * z;
    }
    done();
  })();`;

function measure(lines) {
  return withLaunch({ prepare: withNote('Messung', longNote(lines)) }, async (app) => {
    const line = Math.floor(lines / 2);
    await app.driver.executeScript('document.getElementById("ed").focus()');
    await app.call(SCROLL_TO, line);
    await app.script(INSTALL, line);
    const actions = () => app.driver.actions();
    // A digit and then Backspace, so the value changes with every key and the line stays short.
    for (let i = 0; i < WARM_UP + KEYS; i++) {
      const key = i % 2 ? Key.BACK_SPACE : String((i >> 1) % 9 + 1);
      await actions().sendKeys(key).perform();
      await waitFor(() => app.script('return window.__bench.times.length > arguments[0]', i), 'the key to be measured');
    }
    const { times, shown } = await app.script('return window.__bench');
    const expected = (i) => (i % 2 ? '7' : `7${(i >> 1) % 9 + 1}`);
    const wrong = shown.findIndex((value, i) => value !== expected(i));
    if (wrong !== -1) throw new Error(`key ${wrong}: the results column showed ${shown[wrong]}, not ${expected(wrong)}`);
    return times.slice(WARM_UP).sort((a, b) => a - b);
  });
}

if (!existsSync(program)) {
  console.error(`bench/typing.mjs: ${program} is missing; run make build first.`);
  process.exit(1);
}
const at = (sorted, f) => sorted[Math.min(sorted.length - 1, Math.floor(f * sorted.length))];
for (const [lines, goal] of [[1000, 16], [10000, 50]]) {
  const times = await measure(lines);
  const figure = (f) => at(times, f).toFixed(1);
  console.log(
    `typing, ${lines.toLocaleString('en')}-line note: ${figure(0.5)} ms median, ${figure(0.9)} ms 90th percentile ` +
      `over ${times.length} keys (goal: median ≤ ${goal} ms)`,
  );
}
process.exit(0);
