// A minute of programs on synced folders (a home and a Syncthing instance each) typing into one
// shared note and into notes of their own, in the settings people run: today's quick one (a 1 s
// watcher delay, every conflict copy kept), Syncthing's own defaults (a 10 s watcher delay, ten
// copies), three machines in a ring, and one machine offline for 30 s. Every word typed on any
// side ends up in its note's own file on every side, once, no file holds a torn mix, a note has
// at most one extra copy per side, and no Syncthing temporary is ever listed.
// Runs long: `make soak`, not part of `make test`.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, sleep, waitFor } from './harness.js';
import { firstSaveRun, notesFolder, notesOf, openByTitle } from './notes-fixture.js';
import { notices, watchPage } from './page-watch.js';
import { syncRing } from './syncthing.js';

const TYPING_MS = 60_000;
const now = Math.floor(Date.now() / 1000);
const SHARED = 'Gemeinsam';
const SIDES = [
  { letter: 'a', own: 'Anna', lang: 'de', pauses: [0, 2500, 300, 1200] },
  { letter: 'b', own: 'Ben', lang: 'en', pauses: [1800, 0, 3200, 600, 0] },
  { letter: 'c', own: 'Cara', lang: 'de', pauses: [700, 1500, 0, 2600] },
];
const WORD_RE = /^[abc]\d{4}x$/;
const TEMPORARY_RE = /^\.syncthing\.|^~syncthing~|\.partial$|\.tmp$/i;
const MERGED_RE = /beide Fassungen sind zusammengeführt|both versions are merged/;
const KEPT_RE = /gleichzeitig außerhalb geändert|changed outside at the same time/;

const DEFAULTS = { watchDelay: 10, rescan: null, maxConflicts: null };
const SETTINGS = [
  { name: "today's settings: a 1 s watcher delay, every conflict copy kept", sides: 2, sync: { watchDelay: 1, rescan: 10, maxConflicts: -1 } },
  { name: "Syncthing's defaults: a 10 s watcher delay, ten conflict copies", sides: 2, sync: DEFAULTS },
  { name: "three machines in a ring at Syncthing's defaults", sides: 3, sync: DEFAULTS },
  { name: "one machine offline for 30 s at Syncthing's defaults", sides: 2, sync: DEFAULTS, offline: { side: 0, after: 10_000, ms: 30_000 } },
];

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
// up. Pauses of different lengths on the sides let Syncthing carry a version over while another
// side is typing into it. Answers each word with the note it went into.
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
      typed.push({ word, title });
    }
  }
  return typed;
}

// Note file name → text, of the top level of a folder; a file moved away meanwhile is left out.
function noteFiles(dir) {
  const files = {};
  for (const name of readdirSync(dir).filter((entry) => /\.calc$/i.test(entry)).sort()) {
    try {
      files[name] = readFileSync(join(dir, name), 'utf8');
    } catch (error) {
      if (error.code !== 'ENOENT') throw error;
    }
  }
  return files;
}

const trashed = (dir) => (existsSync(join(dir, '.papierkorb')) ? readdirSync(join(dir, '.papierkorb')) : []);

// What one side's folder holds of the typed words.
function judge(files, typed, titles) {
  const words = typed.map((entry) => entry.word);
  const prefixes = new Set(words.flatMap((word) => [...word].map((_, i) => word.slice(0, i + 1))));
  const whole = new Set([...titles, ...words]);
  const found = new Set();
  const own = { found: 0, missing: [] };
  const twice = [];
  const torn = [];
  const extra = Object.fromEntries(titles.map((title) => [title, []]));
  for (const [name, text] of Object.entries(files)) {
    const tokens = text.split(/\s+/).filter(Boolean);
    const mine = tokens.filter((token) => WORD_RE.test(token));
    for (const token of tokens) {
      // An older version (a copy) may end with a word typed half; the note's own file may not.
      if (!whole.has(token) && (titles.includes(name.slice(0, -5)) || !prefixes.has(token))) torn.push(`${name}: «${token}»`);
    }
    twice.push(...mine.filter((word, i) => mine.indexOf(word) !== i).map((word) => `${name}: ${word}`));
    for (const word of mine) found.add(word);
    if (titles.includes(name.slice(0, -5))) continue;
    // A file that is no note's own holds a copy of the notes whose words it has.
    for (const title of titles) if (typed.some((entry) => entry.title === title && mine.includes(entry.word))) extra[title].push(name);
  }
  for (const { word, title } of typed) {
    const tokens = (files[`${title}.calc`] ?? '').split(/\s+/);
    if (tokens.includes(word)) own.found += 1;
    else own.missing.push(word);
  }
  return { nowhere: words.filter((word) => !found.has(word)), own, twice, torn, extra };
}

async function soak(t, setting) {
  const sides = SIDES.slice(0, setting.sides);
  const titles = [SHARED, ...sides.map((side) => side.own)];
  // Every home starts with the same files, as computers that synced before.
  const files = [[SHARED, `${SHARED}\n`, now - 5], ...sides.map((side, i) => [side.own, `${side.own}\n`, now - 60 - i])];
  const apps = [];
  for (const side of sides) apps.push(await launch(t, { prepare: notesFolder(files), lang: side.lang }));
  const dirs = apps.map((app) => notesOf(app.folders));
  const ring = await syncRing(t, dirs, setting.sync);
  for (const app of apps) {
    await firstSaveRun(app);
    await watchPage(app);
    await watchListings(app);
  }

  const end = Date.now() + TYPING_MS;
  const offline = setting.offline
    ? sleep(setting.offline.after).then(async () => {
        await ring.pause(setting.offline.side);
        await sleep(setting.offline.ms);
        await ring.resume(setting.offline.side);
      })
    : Promise.resolve();
  const typed = (await Promise.all(apps.map((app, i) => typist(app, sides[i], end)))).flat();
  await offline;

  // Typing has stopped: the programs write their last words, Syncthing carries them over, and
  // polls take them in. Done when every folder holds the same files and stays so for longer than
  // the watcher's delay and a poll.
  const quiet = setting.sync.watchDelay * 1000 + 10_000;
  let last = '';
  let sameSince = Infinity;
  const settled = await waitFor(() => {
    const seen = dirs.map((dir) => JSON.stringify(noteFiles(dir)));
    const same = seen.every((folder) => folder === seen[0]);
    if (seen.join() !== last) sameSince = same ? Date.now() : Infinity;
    last = seen.join();
    return Date.now() - sameSince > quiet;
  }, 'every folder in step', 300_000).then(() => true, () => false);

  const verdicts = dirs.map((dir) => judge(noteFiles(dir), typed, titles));
  const copies = dirs.map((dir) => Object.keys(noteFiles(dir)).filter((name) => !titles.includes(name.slice(0, -5))).length);
  const trashedCopies = dirs.map((dir) => trashed(dir).filter((name) => name.includes('.sync-conflict-')).length);
  const told = await Promise.all(apps.map(async (app) => {
    const texts = await notices(app);
    return { merged: texts.filter((text) => MERGED_RE.test(text)).length, kept: texts.filter((text) => KEPT_RE.test(text)).length };
  }));
  const counts = sides.map((side) => typed.filter((entry) => entry.word.startsWith(side.letter)).length);
  t.diagnostic(
    `${setting.name}: ${typed.length} words typed (${counts.join(' + ')}); in the note's own file per side ` +
      `${verdicts.map((v) => v.own.found).join(' / ')}; in no file ${verdicts.map((v) => v.nowhere.length).join(' / ')}; ` +
      `twice ${verdicts.map((v) => v.twice.length).join(' / ')}; torn ${verdicts.map((v) => v.torn.length).join(' / ')}; ` +
      `extra note files per side ${copies.join(' / ')}; Syncthing conflict copies merged and trashed ${trashedCopies.join(' / ')}; ` +
      `merge notices ${told.map((n) => n.merged).join(' / ')}; copies kept by the programs ${told.map((n) => n.kept).join(' / ')}` +
      (settled ? '' : `; not in step: ${dirs.map((dir) => JSON.stringify(Object.keys(noteFiles(dir)))).join(' / ')}`) +
      (verdicts[0].torn.length ? `; torn on side a: ${verdicts[0].torn.slice(0, 5).join(', ')}` : ''),
  );

  assert.ok(settled, 'every folder in step');
  for (const [i, verdict] of verdicts.entries()) {
    const side = `side ${sides[i].letter}`;
    assert.deepEqual(verdict.nowhere, [], `${side}: every typed word in some note file`);
    assert.deepEqual(verdict.own.missing, [], `${side}: every typed word in its note's own file`);
    assert.deepEqual(verdict.twice, [], `${side}: no word twice`);
    assert.deepEqual(verdict.torn, [], `${side}: no torn file`);
    for (const [title, names] of Object.entries(verdict.extra)) assert.ok(names.length <= 1, `${side}: ${title} has at most one extra copy: ${names}`);
  }
  for (const app of apps) {
    const temporaries = (await listedNames(app)).filter((name) => TEMPORARY_RE.test(name));
    assert.deepEqual(temporaries, [], 'no Syncthing temporary listed');
  }
}

for (const setting of SETTINGS) test(`programs on synced folders keep every word in its note, in ${setting.name}`, (t) => soak(t, setting));
