// The first close request is held back and handed to the page; a second one closes the window.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launch, waitFor } from './harness.js';

// Holds the page's own quit until the test lets it go, and records the close events.
const holdQuit = `
  const done = arguments[arguments.length - 1];
  const shell = window.__QUILLSUM__;
  const invoke = shell.invoke;
  window.__closeEvents = [];
  window.__releaseQuit = null;
  shell.invoke = (command, args) =>
    command === 'quit'
      ? new Promise((resolve) => { window.__releaseQuit = () => resolve(invoke(command, args)); })
      : invoke(command, args);
  shell.event.listen('close-requested', (event) => window.__closeEvents.push(event)).then(() => done());
`;

const quitHeld = (app) => waitFor(() => app.script('return window.__releaseQuit !== null'), 'the page to quit');

test('the first close request reaches the page once and its quit ends the program with 0', async (t) => {
  const app = await launch(t);
  await app.call(holdQuit);

  await app.requestClose();
  await quitHeld(app);
  // A second event, had the host sent one, has arrived by then.
  await app.passed();
  assert.deepEqual(await app.script('return window.__closeEvents'), [
    { event: 'close-requested', payload: null },
  ]);
  assert.equal(await app.windowCount(), 1);
  assert.equal(app.hasEnded(), false);

  await app.script('window.__releaseQuit()').catch(() => {});
  assert.equal(await app.exitStatus(), 0);
});

test('a second close request closes the window while the page has not quit', async (t) => {
  const app = await launch(t);
  await app.call(holdQuit);

  await app.requestClose();
  await quitHeld(app);
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.equal(await app.windowCount(), 0);
});
