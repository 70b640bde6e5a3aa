// The one window as configured: its size, place and limits, and no zoom keys of the web view.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launch, waitFor } from './harness.js';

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
