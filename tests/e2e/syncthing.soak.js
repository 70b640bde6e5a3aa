// A minute of two programs on two synced folders (two homes, two Syncthing instances) typing into
// one shared note and into notes of their own. Every word typed on either side ends up in some
// note file on both sides, no file holds a torn mix, and no Syncthing temporary is ever listed.
// Runs long: `make soak`, not part of `make test`.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, sleep, waitFor } from './harness.js';
import { firstSaveRun, notesFolder, notesOf, openByTitle } from './notes-fixture.js';
import { notices, sentTimes, watchPage } from './page-watch.js';
import { syncPair } from './syncthing.js';

const TYPING_MS = 60_000;
const SETTLE_MS = 5_000;
const now = Math.floor(Date.now() / 1000);
const SHARED = 'Gemeinsam';
const SIDES = [
  { letter: 'a', own: 'Anna', pauses: [0, 2500, 300, 1200] },
  { letter: 'b', own: 'Ben', pauses: [1800, 0, 3200, 600, 0] },
];
const FIXTURE_WORDS = new Set([SHARED, ...SIDES.map((side) => side.own)]);
const WORD_RE = /^[ab]\d{4}x$/;
const TEMPORARY_RE = /^\.syncthing\.|^~syncthing~|\.partial$|\.tmp$/i;

// Both homes start with the same files, as two computers that synced before.
const FILES = [[SHARED, `${SHARED}\n`, now - 5], ...SIDES.map((side, i) => [side.own, `${side.own}\n`, now - 60 - i])];

// Every name a listing of the page ever answered, from now on.
const watchListings = (app) =>
  app.script(`
    const shell = window.__QUILLSUM__;
    const invoke = shell.invoke;
    window.__listed = new Set();
    shell.invoke = async (command, args) => {
      const answer = await invoke(command, args);
      // A poll's answer holds no files when nothing changed since the last one.
      const files = command === 'list_meta' ? answer.files ?? [] : command === 'list_notes' ? answer : [];
      for (const file of files) window.__listed.add(file.name);
      return answer;
    };`);
const listedNames = (app) => app.script('return [...window.__listed]');

// Eight words into the shared note, then four into the side's own one, and again, until the time is
// up. Pauses of different lengths on the two sides let Syncthing carry a version over while the
// other side is typing into it.
async function typist(app, side, end) {
  const typed = [];
  for (let round = 0; Date.now() < end; round++) {
    const title = round % 2 === 0 ? SHARED : side.own;
    await openByTitle(app, title, `${title}.calc`);
    await sleep(side.pauses[round % side.pauses.length]);
    for (let i = 0; i < (title === SHARED ? 8 : 4) && Date.now() < end; i++) {
      const word = `${side.letter}${String(typed.length).padStart(4, '0')}x`;
      // At the end of the note each time: a reload may have put the caret elsewhere.
      await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys(` ${word}`).perform();
      typed.push(word);
    }
  }
  return typed;
}

// Note file name → text, of the top level of a folder.
function noteFiles(dir) {
  const files = {};
  for (const name of readdirSync(dir).filter((entry) => /\.calc$/i.test(entry)).sort()) {
    files[name] = readFileSync(join(dir, name), 'utf8');
  }
  return files;
}

test('two synced programs typing for a minute keep every word on both sides', async (t) => {
  const apps = [];
  for (const side of SIDES) apps.push(await launch(t, { prepare: notesFolder(FILES), lang: side.letter === 'a' ? 'de' : 'en' }));
  const dirs = apps.map((app) => notesOf(app.folders));
  await syncPair(t, dirs);
  for (const app of apps) {
    await firstSaveRun(app);
    await watchPage(app);
    await watchListings(app);
  }

  const end = Date.now() + TYPING_MS;
  const typed = await Promise.all(apps.map((app, i) => typist(app, SIDES[i], end)));
  const words = typed.flat();

  // Typing has stopped: the programs write their last words, Syncthing carries them over, and
  // polls take them in. Done when both folders hold the same files and stay so for a while.
  let last = '';
  let sameSince = Infinity;
  await waitFor(() => {
    const seen = JSON.stringify(dirs.map(noteFiles));
    const [a, b] = dirs.map((dir) => JSON.stringify(noteFiles(dir)));
    if (seen !== last || a !== b) sameSince = a === b ? Date.now() : Infinity;
    last = seen;
    return Date.now() - sameSince > SETTLE_MS;
  }, 'both folders in step', 180_000);

  const files = noteFiles(dirs[0]);
  const prefixes = new Set(words.flatMap((word) => [...word].map((_, i) => word.slice(0, i + 1))));
  let partial = 0;
  const found = new Set();
  for (const [name, text] of Object.entries(files)) {
    const tokens = text.split(/\s+/).filter(Boolean);
    for (const token of tokens) {
      // A write may come between two keys of a word: a version of the note then ends a word early.
      const whole = FIXTURE_WORDS.has(token) || words.includes(token);
      if (!whole) partial += 1;
      assert.ok(whole || prefixes.has(token), `${name}: a torn word «${token}»`);
    }
    const own = tokens.filter((token) => WORD_RE.test(token));
    assert.equal(new Set(own).size, own.length, `${name}: a word twice`);
    for (const word of own) found.add(word);
  }
  const missing = words.filter((word) => !found.has(word));
  assert.deepEqual(missing, [], 'every typed word in some note file on both sides');

  for (const app of apps) {
    const temporaries = (await listedNames(app)).filter((name) => TEMPORARY_RE.test(name));
    assert.deepEqual(temporaries, [], 'no Syncthing temporary listed');
  }
  const kept = await Promise.all(apps.map(async (app) => (await sentTimes(app, 'keep_note')).length));
  const syncCopies = Object.keys(files).filter((name) => name.includes('.sync-conflict-'));
  const told = await Promise.all(apps.map(async (app) => (await notices(app)).filter((text) => /gleichzeitig außerhalb geändert|changed outside at the same time/.test(text)).length));
  t.diagnostic(
    `${words.length} words typed (${typed.map((side) => side.length).join(' + ')}), ${found.size} found on both sides ` +
      `in ${Object.keys(files).length} note files (${partial} words caught half typed); conflicts: ${kept.join(' + ')} outside versions kept by the programs, ` +
      `${syncCopies.length} Syncthing conflict copies, ${told.join(' + ')} conflict notices`,
  );
});
