// The page's web process killed while the user types, and the program ended by a signal: the
// page comes back on the note that was open, typed text reaches the file, and closing works.
// WebDriver ends its session when the web process dies, so after a kill the test sees the
// program through real key presses, the files and the window only.
import assert from 'node:assert/strict';
import { existsSync, statSync, utimesSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { launch, python, root, sleep, waitFor } from './harness.js';
import { firstSaveRun, keys, notesFolder, notesOf, read, settingsPath } from './notes-fixture.js';

const modifiedAt = (path) => (existsSync(path) ? statSync(path).mtimeMs : 0);

async function killWebProcess(app) {
  const pid = await waitFor(() => app.webProcess(), 'the web process');
  process.kill(pid, 'SIGKILL');
  await waitFor(async () => (await app.webProcess()) !== pid, 'the old web process to go');
}

// A page back from a crash runs its start-up and its first save run, which writes the settings.
async function pageBack(app, since) {
  await waitFor(() => modifiedAt(settingsPath(app.folders)) > since, 'the page to come back', 30000);
}

async function windowId(app) {
  const { stdout } = await app.xdotool('search', '--onlyvisible', '--name', '^Quillsum$');
  return stdout.trim().split('\n')[0];
}

// Where a click puts the caret at the end of the note's last line, in window coordinates.
const lastLineEnd = (app) =>
  app.script(`const r = document.querySelector('#ed > .ln:last-child').getBoundingClientRect();
    return [r.right - 4, r.y + r.height / 2].map(Math.round).map(String);`);

// A note "Liste" open with "eins" typed and saved, and the caret's place for after the crash.
async function typedAndSaved(t) {
  const app = await launch(t, { prepare: notesFolder([['Alt', 'Alt', 1000], ['Liste', 'Liste\n', 2000]]) });
  const file = join(notesOf(app.folders), 'Liste.calc');
  await firstSaveRun(app);
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, 'eins');
  await waitFor(() => read(file) === 'Liste\neins', 'the first words in the file');
  // The other note is the newest from now on: only the stored open note brings "Liste" back.
  const later = Date.now() / 1000 + 3600;
  utimesSync(join(notesOf(app.folders), 'Alt.calc'), later, later);
  const win = await windowId(app);
  await app.xdotool('windowfocus', '--sync', win);
  return { app, file, win, caret: await lastLineEnd(app) };
}

test('a killed web process brings the page back on the open note; typing after it is saved', async (t) => {
  const { app, file, win, caret } = await typedAndSaved(t);
  // Killed right after a burst of keys, before their save run.
  await app.xdotool('type', '--delay', '30', ' zwei drei');
  const killedAt = Date.now();
  await killWebProcess(app);
  await pageBack(app, killedAt);
  const back = read(file);
  assert.ok(`Liste\neins zwei drei`.startsWith(back) && back.startsWith('Liste\neins'), `the file is whole: ${JSON.stringify(back)}`);

  // The line is longer by what was saved before the kill: the click gives the note the focus
  // and the key takes the caret to the note's end.
  await app.xdotool('mousemove', '--window', win, ...caret, 'click', '1');
  await app.xdotool('key', 'ctrl+End');
  await app.xdotool('type', '--delay', '30', ' vier');
  await waitFor(() => read(file)?.endsWith(' vier'), 'typing after the crash in the file');
  assert.equal(read(file), `${back} vier`, 'typed into the note that was open');

  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
});

test('a second crash within a minute shows an error page, not a loop; trying again works', async (t) => {
  const { app } = await typedAndSaved(t);
  let killedAt = Date.now();
  await killWebProcess(app);
  await pageBack(app, killedAt);
  killedAt = Date.now();
  await killWebProcess(app);
  // The error page's one control takes the keyboard; Enter on it loads the page again.
  const settings = settingsPath(app.folders);
  const before = modifiedAt(settings);
  assert.ok(before < killedAt, 'no page started by itself');
  await waitFor(() => app.webProcess(), 'the web process of the error page');
  await app.xdotool('windowfocus', '--sync', await windowId(app));
  await waitFor(async () => {
    await app.xdotool('key', 'Tab', 'Return');
    return modifiedAt(settings) > before;
  }, 'the page after trying again', 30000);

  // A crash right after trying again shows the error page again; with no page there, a close
  // goes through at once.
  await killWebProcess(app);
  await waitFor(() => app.webProcess(), 'the web process of the error page');
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
});

// Steady typing, never 600 ms without a key, then the web process killed: at most the last 2 s
// and one save run are missing from the file.
test('steady typing is saved while it goes on; a kill loses at most its last seconds', async (t) => {
  const { app, file } = await typedAndSaved(t);
  const typist = await app.helper(python, ['-B', join(root, 'tests', 'e2e', 'type-keys.py')]);
  const lines = createInterface({ input: typist.stdout })[Symbol.asyncIterator]();
  const sent = [];
  const letters = 'abcdefghijklmnopqrstuvwxyz';
  const start = Date.now();
  while (Date.now() - start < 10000) {
    const letter = letters[sent.length % letters.length];
    typist.stdin.write(`${letter}\n`);
    await lines.next();
    sent.push({ letter, at: Date.now() });
    // A fast typist's pace.
    await sleep(100);
  }
  const killedAt = Date.now();
  await killWebProcess(app);
  const gaps = sent.slice(1).map((key, i) => key.at - sent[i].at);
  const typed = sent.map((key) => key.letter).join('');
  const kept = read(file).slice('Liste\neins'.length);
  assert.ok(typed.startsWith(kept), `the file is whole: ${kept}`);
  const mustHave = sent.filter((key) => key.at < killedAt - 3000).length;
  t.diagnostic(`typed ${typed.length} keys in ${killedAt - start} ms (longest gap ${Math.max(...gaps)} ms), kept ${kept.length}, missing ${typed.length - kept.length}`);
  // The test only proves the ceiling where typing went on past 2 s without a pause that lets the
  // debounced save run; a loaded machine may pause now and then, so one such stretch is enough.
  let stretch = 0;
  let longest = 0;
  gaps.forEach((gap) => {
    stretch = gap < 600 ? stretch + gap : 0;
    longest = Math.max(longest, stretch);
  });
  assert.ok(longest > 3000, `typing went on for ${longest} ms at most without a pause for a debounced save`);
  assert.ok(kept.length >= mustHave, `kept ${kept.length} of ${typed.length}; the keys older than 3 s are ${mustHave}`);

  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
});

// Holds the page's own quit back and records that the close reached the page.
const holdQuit = `
  const done = arguments[arguments.length - 1];
  const shell = window.__QUILLSUM__;
  const invoke = shell.invoke;
  window.__quitHeld = false;
  shell.invoke = (command, args) => {
    if (command !== 'quit') return invoke(command, args);
    window.__quitHeld = true;
    return new Promise(() => {});
  };
  done();
`;

test('SIGTERM right after a key closes as a window close does: the key is saved, the exit is 0', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Liste', 'Liste\n']]) });
  const file = join(notesOf(app.folders), 'Liste.calc');
  await firstSaveRun(app);
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, 'x');
  process.kill(await app.pid(), 'SIGTERM');
  assert.equal(await app.exitStatus(), 0, 'the page quit before the deadline');
  assert.equal(read(file), 'Liste\nx');
});

test('a page that does not quit after SIGTERM is ended at the deadline; a second signal ends it at once', async (t) => {
  for (const [signals, status] of [[['SIGTERM'], 128 + 15], [['SIGHUP', 'SIGINT'], 128 + 2]]) {
    const app = await launch(t);
    await app.call(holdQuit);
    process.kill(await app.pid(), signals[0]);
    await waitFor(() => app.script('return window.__quitHeld'), 'the page to save and quit');
    if (signals[1]) process.kill(await app.pid(), signals[1]);
    assert.equal(await app.exitStatus(), status, signals.join(' '));
  }
});
