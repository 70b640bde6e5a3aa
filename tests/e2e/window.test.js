// The one window as configured: its size, place and limits, and no zoom keys of the web view.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { launch, waitFor } from './harness.js';
import { notesFolder } from './notes-fixture.js';

const run = promisify(execFile);

test('the window opens centred with a 1320 by 880 content area and a 720 by 480 minimum', async (t) => {
  const app = await launch(t);
  const { screen: [screenWidth, screenHeight], ...window } = await app.windowHints();
  assert.deepEqual(window, {
    x: (screenWidth - 1320) / 2,
    y: (screenHeight - 880) / 2,
    width: 1320,
    height: 880,
    min: [720, 480],
    max: null,
  });
  assert.deepEqual(await app.script('return [innerWidth, innerHeight]'), [1320, 880]);
});

test('the zoom keys and control-scroll leave the page at its size', async (t) => {
  const app = await launch(t);
  await app.script(`window.__keys = [];
    window.__wheels = 0;
    addEventListener('keydown', (event) => event.ctrlKey && __keys.push(event.key));
    addEventListener('wheel', (event) => { if (event.ctrlKey) __wheels += 1; }, { passive: true });`);
  await app.xdotool('mousemove', '700', '400', 'click', '1');
  for (const key of ['ctrl+plus', 'ctrl+equal', 'ctrl+KP_Add', 'ctrl+minus']) await app.xdotool('key', key);
  await app.xdotool('keydown', 'ctrl', 'click', '4', 'click', '4', 'keyup', 'ctrl');
  await waitFor(() => app.script('return __keys.includes("-") && __wheels >= 2'), 'the keys and the scrolling');
  await app.passed();
  const seen = await app.script('return { keys: __keys, width: innerWidth, ratio: devicePixelRatio }');
  // The keys did reach the page, and the page kept its scale.
  assert.ok(seen.keys.includes('+') && seen.keys.includes('-'), JSON.stringify(seen.keys));
  assert.deepEqual({ width: seen.width, ratio: seen.ratio }, { width: 1320, ratio: 1 });
});

// The screen's pixels as the X server holds them: what the window shows, not the page's snapshot.
const screenPixels = async (app) =>
  (await run('import', ['-display', app.display, '-window', 'root', '-depth', '8', 'rgb:-'], { encoding: 'buffer', maxBuffer: 1 << 26 }))
    .stdout;

// Pixels that differ between two screens. A few at the edges of the buttons may come out
// another shade when the bar is rasterised anew; a stale drawer or notice is thousands.
function differing(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count += 1;
  }
  return count;
}
const FEW = 200;
// The colours of every 97th pixel.
const colours = (pixels) => new Set(Array.from({ length: Math.floor(pixels.length / 291) }, (_, i) => pixels.readUIntBE(i * 291, 3))).size;

// Frames are put together from the parts that changed: whatever a drawer, a notice or a scroll
// drew must go again with it, or the window would keep stale pixels.
test('what the window shows follows the page: a drawer, a notice and a scroll leave no trace', async (t) => {
  const lines = Array.from({ length: 400 }, (_, i) => `${i} kg * 2`);
  const app = await launch(t, { prepare: notesFolder([['Lang', ['Lang', ...lines].join('\n')]]) });
  // No caret and no pointer over the page, so nothing in the window changes by itself.
  const still = 'document.activeElement.blur(); getSelection().removeAllRanges()';
  await app.xdotool('mousemove', '0', '0');
  await app.script(still);
  // The screen once two looks in a row find it the same: a drawer or a scroll has come to rest.
  const resting = async () => {
    let seen = await screenPixels(app);
    return waitFor(async () => {
      const now = await screenPixels(app);
      const same = differing(now, seen) === 0;
      seen = now;
      return same && now;
    }, 'a still window');
  };
  // Before the page's first frame the window shows a plain background of one or two colours.
  const before = await waitFor(async () => {
    const screen = await resting();
    return colours(screen) >= 20 && screen;
  }, 'the page painted', 30000);
  let last = 0;
  const apart = async () => (last = differing(await screenPixels(app), before));
  const STEPS = [
    ['the help drawer', 'document.getElementById("helpBtn").click()', 'document.getElementById("helpClose").click()'],
    ['a notice', 'document.getElementById("copyAll").click()', ''],
    ['a scroll', 'document.getElementById("doc").scrollTop = 4000', 'document.getElementById("doc").scrollTop = 0'],
  ];
  for (const [what, show, hide] of STEPS) {
    await app.script(show);
    await waitFor(async () => (await apart()) > FEW, `${what} on the screen`);
    if (hide) await resting();
    await app.script(`${hide}; ${still}`);
    await waitFor(async () => (await apart()) <= FEW, `the window as before ${what}`).catch((error) => {
      throw new Error(`${error.message}: ${last} pixels differ`);
    });
  }
});
