// Every close request is held back and handed to the page while it listens; a page that does
// not take one cannot hold the window open.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { busy, launch, waitFor } from './harness.js';
import { firstSaveRun, keys, notesFolder, notesOf, read } from './notes-fixture.js';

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

test('every close request goes to the page; one the page cannot take closes the window', async (t) => {
  const app = await launch(t);
  await app.call(holdQuit);

  await app.requestClose();
  await quitHeld(app);
  await app.requestClose();
  await waitFor(async () => (await app.script('return window.__closeEvents.length')) === 2, 'the second close event');
  assert.equal(await app.windowCount(), 1);
  assert.equal(app.hasEnded(), false);

  // A page that hangs on the next close never answers it: the one after it goes through.
  await app.call(`const done = arguments[arguments.length - 1];
    window.__QUILLSUM__.event.listen('close-requested', () => { for (;;); }).then(() => done());`);
  await app.requestClose();
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.equal(await app.windowCount(), 0);
});

// On a long note on a busy machine the page lags behind the keyboard: the keys the window still
// holds for the page when the close comes are taken and written before the program ends.
test('a close right after fast typing on a long note keeps every key, also on a busy machine', async (t) => {
  const lines = Array.from({ length: 10000 }, (_, i) => `Posten ${i}: ${i} kg * 2`);
  const text = `Lang\n${lines.join('\n')}`;
  const typed = ' abcdefghijklmnopqrstuvwx';
  busy(t, availableParallelism());
  for (let attempt = 1; attempt <= 3; attempt++) {
    await t.test(`try ${attempt}`, async (t) => {
      const app = await launch(t, { prepare: notesFolder([['Lang', text]]) });
      await firstSaveRun(app);
      await app.driver.findElement(By.id('ed')).click();
      await keys(app, Key.chord(Key.CONTROL, Key.END));
      await waitFor(() => app.script('return getSelection().focusNode?.parentElement?.closest(".ln") === document.querySelector("#ed > .ln:last-child")'), 'the caret on the last line');
      await app.xdotool('search', '--onlyvisible', '--name', '^Quillsum$', 'windowfocus', '--sync');
      await app.xdotool('type', '--delay', '5', typed);
      await app.requestClose();
      assert.equal(await app.exitStatus(), 0);
      assert.equal(read(join(notesOf(app.folders), 'Lang.calc')), text + typed);
    });
  }
});
