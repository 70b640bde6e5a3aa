// A minute of typing while another program keeps changing the notes folder: nothing typed is
// lost, every other note ends as its file, and the page says nothing about it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, sleep, waitFor } from './harness.js';
import { calcFiles, editorText, firstSaveRun, notesFolder, notesOf, openByTitle, read, titles } from './notes-fixture.js';
import { notices, sentTimes, watchPage } from './page-watch.js';

const TYPING_MS = 60_000;
const now = Math.floor(Date.now() / 1000);

// The other program: rewrites two notes every 100 ms and makes or removes a third every second,
// each file replaced in one rename as editors and sync clients do. It stops on any input.
const OTHER_PROGRAM = `
const { renameSync, rmSync, writeFileSync } = require('node:fs');
const { join } = require('node:path');
const dir = process.argv[1];
const put = (name, text) => {
  const tmp = join(dir, '.' + name + '.calc.tmp');
  writeFileSync(tmp, text);
  renameSync(tmp, join(dir, name + '.calc'));
};
let round = 0;
const rewrites = setInterval(() => {
  round += 1;
  put('Eins', 'Eins\\n' + round + ' * 2');
  put('Zwei', 'Zwei\\n' + round + ' m in cm');
  if (round % 10 === 0) {
    if (round % 20 === 0) rmSync(join(dir, 'Drei.calc'), { force: true });
    else put('Drei', 'Drei\\n' + round);
  }
}, 100);
process.stdin.once('data', () => {
  clearInterval(rewrites);
  console.log(round);
  process.exit(0);
});
console.log('ready');
`;

function startOtherProgram(t, dir) {
  const child = spawn(process.execPath, ['-e', OTHER_PROGRAM, dir], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => child.exitCode === null && child.kill());
  const lines = [];
  child.stdout.on('data', (chunk) => lines.push(...String(chunk).trim().split('\n')));
  return {
    ready: () => waitFor(() => lines.includes('ready'), 'the other program'),
    // Resolves with the number of rounds it ran.
    stop: () =>
      new Promise((done) => {
        child.once('exit', () => done(Number(lines.at(-1))));
        child.stdin.end('stop\n');
      }),
  };
}

// Words of a few letters, now and then a new line, now and then a pause long enough for a save
// run to write while typing goes on.
function* chunks(random) {
  for (;;) {
    const letters = 3 + Math.floor(random() * 6);
    let word = '';
    for (let i = 0; i < letters; i++) word += String.fromCharCode(97 + Math.floor(random() * 26));
    yield { text: word, end: random() < 0.15 ? Key.ENTER : ' ', pause: random() < 0.1 ? 700 : 0 };
  }
}

// A fixed seed, so a failure can be replayed with the same keys.
function seeded(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

test('typing for a minute while another program changes the folder loses nothing', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([
      ['Tippen', 'Tippen\n', now - 5],
      ['Eins', 'Eins\n0', now - 60],
      ['Zwei', 'Zwei\n0', now - 120],
    ]),
  });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  const other = startOtherProgram(t, dir);
  await other.ready();

  const ed = await app.driver.findElement(By.id('ed'));
  await ed.click();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
  let typed = 'Tippen\n';
  let keys = 0;
  const end = Date.now() + TYPING_MS;
  for (const chunk of chunks(seeded(12))) {
    if (Date.now() > end) break;
    await app.driver.actions().sendKeys(chunk.text, chunk.end).perform();
    typed += chunk.text + (chunk.end === Key.ENTER ? '\n' : ' ');
    keys += chunk.text.length + 1;
    if (chunk.pause) await sleep(chunk.pause);
  }
  const rounds = await other.stop();

  // The last keys are written 600 ms later; a poll after the other program stopped catches up.
  await waitFor(() => read(join(dir, 'Tippen.calc')) === typed, 'the typed text in its file');
  const polled = (await sentTimes(app, 'list_meta')).length;
  await waitFor(async () => (await sentTimes(app, 'list_meta')).length >= polled + 2, 'two more polls', 20_000);
  assert.equal(await editorText(app), typed);

  const others = calcFiles(dir).filter((name) => name !== 'Tippen.calc').map((name) => name.slice(0, -'.calc'.length));
  assert.deepEqual((await titles(app)).sort(), ['Tippen', ...others].sort());
  for (const name of others) {
    await openByTitle(app, name);
    assert.equal(await editorText(app), read(join(dir, `${name}.calc`)), name);
  }
  assert.deepEqual(await notices(app), []);
  assert.deepEqual(
    readdirSync(dir).filter((name) => !name.startsWith('.')).sort(),
    calcFiles(dir),
    'no stray files',
  );
  assert.equal(existsSync(join(dir, 'Tippen (2).calc')), false);

  const count = async (command) => (await sentTimes(app, command)).length;
  t.diagnostic(
    `${keys} keys in ${TYPING_MS / 1000} s (${(keys / (TYPING_MS / 1000)).toFixed(1)}/s), ` +
      `${rounds} rounds of outside writes, ${await count('list_meta')} polls, ${await count('read_note')} reads, ` +
      `${await count('write_note')} writes of the typed note`,
  );
});
