// The page's timing hooks in the real program and the typing they time. `arm(event, check, ...args)`
// times from the next such event (seen first, in the capture phase) to the frame after the page
// shows what `check` waits for.
import { Key } from 'selenium-webdriver';
import { waitFor } from '../../tests/e2e/harness.js';
import { WARM_UP, keyAt, median } from './notes.mjs';

export const INSTALL = `
  const ed = document.getElementById('ed');
  const cell = (i) => document.querySelector('#res [data-i="' + i + '"]')?.textContent ?? null;
  const lineCount = () => parseInt(document.getElementById('stat').textContent, 10);
  const CHECKS = {
    // The typed line's result changed.
    cell: (state) => cell(bench.line) !== state.before,
    // The note has this many lines (the sheet counts them once it has drawn them).
    lines: (state, n) => lineCount() === n,
    // Another note is open: its first line, and the result of the line typed into near the top
    // beside it. A long note's other results may still be on their way, so the statistics are
    // not waited for.
    opened: (state, n, first) => ed.querySelector('.ln')?.textContent === first && cell(1) === '7',
    // The note list changed.
    list: (state) => state.listChanged,
  };
  const bench = { times: [], armed: null, line: 1 };
  window.__bench = bench;
  const settle = () => {
    const a = bench.armed;
    if (!a || !a.t0 || !CHECKS[a.check](a, ...a.args)) return;
    bench.armed = null;
    requestAnimationFrame(() => bench.times.push(performance.now() - a.t0));
  };
  bench.arm = (event, check, ...args) => {
    bench.armed = { event, check, args, t0: 0, before: null, listChanged: false };
  };
  for (const type of ['keydown', 'mousedown']) {
    addEventListener(type, () => {
      const a = bench.armed;
      if (!a || a.event !== type || a.t0) return;
      a.t0 = performance.now();
      a.before = cell(bench.line);
    }, true);
  }
  new MutationObserver((records) => {
    const a = bench.armed;
    if (a?.t0 && records.some((r) => document.getElementById('notes').contains(r.target))) a.listChanged = true;
    settle();
  }).observe(document.body, { childList: true, characterData: true, subtree: true });
`;

// One timed interaction: arms the hook, acts, and waits for the frame; null when it takes longer
// than `limit` ms.
export async function timed(app, act, limit, event, check, ...args) {
  const count = await app.script('return window.__bench.times.length');
  await app.script('window.__bench.arm(...arguments)', event, check, ...args);
  await act();
  try {
    await waitFor(() => app.script('return window.__bench.times.length > arguments[0]', count), check, limit);
  } catch {
    await app.script('window.__bench.armed = null');
    return null;
  }
  return app.script('return window.__bench.times.at(-1)');
}

export const press = (app, ...keys) => app.driver.actions().sendKeys(...keys).perform();
// A key with Ctrl held; a chord string would also type the key that lets the modifiers go.
export const withCtrl = (app, key) => app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();

// The caret at the end of the line near the top, by keys.
export async function toTopLine(app) {
  await app.driver.executeScript('document.getElementById("ed").focus()');
  await withCtrl(app, Key.HOME);
  await press(app, Key.DOWN, Key.END);
  return 1;
}

// Only the lines in sight are drawn: the desk is scrolled, a line's height at a time, until line
// `line` is; then the caret goes to its end.
const CARET_AT_END = `const [line, done] = arguments;
  const doc = document.getElementById('doc');
  const ed = document.getElementById('ed');
  const frame = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  const z = Number(document.getElementById('page').style.getPropertyValue('--z')) || 1;
  const cells = () => [...document.querySelectorAll('#res > [data-i]')];
  (async () => {
    ed.focus();
    doc.scrollTop = doc.scrollHeight / 2 - doc.clientHeight / 2;
    for (let tries = 0; tries < 50 && !document.querySelector('#res [data-i="' + line + '"]'); tries++) {
      await frame();
      const seen = cells().map((c) => Number(c.dataset.i));
      doc.scrollTop += (line - seen[seen.length >> 1]) * 22 * z;
    }
    const at = ed.querySelectorAll('.ln')[cells().findIndex((c) => c.dataset.i === String(line))];
    if (!at) return done(false);
    let end = at;
    while (end.lastChild) end = end.lastChild;
    const offset = end.nodeType === Node.TEXT_NODE ? end.length : end.childNodes.length;
    getSelection().setBaseAndExtent(end, offset, end, offset);
    await frame();
    done(true);
  })();`;

async function toLine(app, line) {
  if (!(await app.call(CARET_AT_END, line))) throw new Error(`line ${line} was not drawn`);
  return line;
}

// `keys` keys typed at the end of line `line` (the line near the top when not given), timed;
// the median of those after the first, or null when one takes longer than `limit`.
export async function typing(app, keys, { limit = 20000, line } = {}) {
  const at = line === undefined ? await toTopLine(app) : await toLine(app, line);
  await app.script('window.__bench.line = arguments[0]', at);
  const times = [];
  for (let i = 0; i < keys + WARM_UP; i++) {
    const ms = await timed(app, () => press(app, keyAt(i, Key.BACK_SPACE)), limit, 'keydown', 'cell');
    if (ms === null) return null;
    if (i >= WARM_UP) times.push(ms);
  }
  return median(times);
}
