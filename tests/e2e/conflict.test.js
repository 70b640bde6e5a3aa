// Outside changes that meet the user's own, on the real program: neither version is ever written
// over, the outside one is kept as a note of its own, and files the page cannot read stay as they are.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.js';
import { calcFiles, editorText, firstSaveRun, keys, notesFolder, notesOf, read, titles } from './notes-fixture.js';
import { notices, sentTimes, watchPage } from './page-watch.js';

const now = Math.floor(Date.now() / 1000);
const POLL_WAIT = 6000;
const KEPT = /^Plan \(außerhalb geändert \d\d\.\d\d\.\d{4} \d\d\.\d\d\)( \(\d+\))?\.calc$/;

const keptFiles = (dir) => calcFiles(dir).filter((name) => KEPT.test(name));
const rowFiles = (app) =>
  app.script('return [...document.querySelectorAll("#notes .note .f")].map((f) => f.textContent).sort()');

// Right after a poll's listing, so the next poll is nearly 4 s away.
async function afterPoll(app) {
  const polls = (await sentTimes(app, 'list_meta')).length;
  await waitFor(async () => (await sentTimes(app, 'list_meta')).length > polls, 'a poll', POLL_WAIT);
}

test('an outside write just after a poll and one key: both texts stay in files, and a notice names both', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Plan', 'Plan\n1', now - 60]]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  await keys(app, Key.chord(Key.CONTROL, Key.END));
  await afterPoll(app);
  writeFileSync(join(dir, 'Plan.calc'), 'Plan\ndraußen');
  await keys(app, '2');
  await waitFor(() => keptFiles(dir).length === 1 && read(join(dir, 'Plan.calc')) === 'Plan\n12', 'both versions in files');
  const [kept] = keptFiles(dir);
  assert.equal(read(join(dir, kept)), 'Plan\ndraußen');
  assert.deepEqual(calcFiles(dir), ['Plan.calc', kept].sort());
  assert.equal(await editorText(app), 'Plan\n12');
  await waitFor(async () => (await notices(app)).length, 'the notice');
  assert.deepEqual(await notices(app), [
    `„Plan“ wurde gleichzeitig außerhalb geändert – deine Version wird gespeichert. Die Version von außen steht jetzt in „${kept.slice(0, -5)}“.`,
  ]);
  // The kept copy is a note of the list, told apart from the open one by its file name.
  await waitFor(async () => (await titles(app)).length === 2, 'two rows');
  assert.deepEqual(await titles(app), ['Plan', 'Plan']);
  assert.deepEqual(await rowFiles(app), ['Plan.calc', kept].sort());
});

test('typing through outside changes keeps every version as a note and nothing goes to the trash', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Plan', 'Plan\n', now - 60]]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  await keys(app, Key.chord(Key.CONTROL, Key.END));
  const outside = ['Plan\naußen eins', 'Plan\naußen zwei', 'Plan\naußen drei'];
  let typed = '';
  for (const [i, text] of outside.entries()) {
    await keys(app, `${i}a `);
    typed += `${i}a `;
    writeFileSync(join(dir, 'Plan.calc'), text);
    await keys(app, `${i}b `);
    typed += `${i}b `;
    // The next outside change comes once this one is kept.
    await waitFor(() => keptFiles(dir).length === i + 1, `outside version ${i + 1} kept`, POLL_WAIT);
  }
  const mine = `Plan\n${typed}`;
  await waitFor(() => read(join(dir, 'Plan.calc')) === mine, 'the typed text in its file');
  assert.equal(await editorText(app), mine);
  const keptTexts = keptFiles(dir).map((name) => read(join(dir, name))).sort();
  assert.deepEqual(keptTexts, [...outside].sort());
  await waitFor(async () => (await titles(app)).length === 4, 'every version a row');
  assert.equal(existsSync(join(dir, '.papierkorb')), false);
});

test('an outside version in Latin-1 is named, then kept byte for byte when the user types', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Plan', 'Plan\n1', now - 60], ['Alt', 'Alt', now - 120]]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  const latin1 = Buffer.from('Plan\nGr\xfc\xdfe 3 \xb0C\n', 'latin1');
  writeFileSync(join(dir, 'Plan.calc'), latin1);
  writeFileSync(join(dir, 'Fremd.calc'), Buffer.from('Fremd \xe4', 'latin1'));
  const told = 'Kein UTF-8-Text, daher nicht geladen und nie überschrieben: ';
  await waitFor(async () => (await notices(app)).some((text) => text.startsWith(told)), 'the notice', POLL_WAIT);
  assert.deepEqual((await notices(app)).filter((text) => text.startsWith(told)).map((text) => text.slice(told.length).split(', ').sort()),
    [['Fremd.calc', 'Plan.calc']]);
  assert.equal(await editorText(app), 'Plan\n1');
  assert.deepEqual(readFileSync(join(dir, 'Plan.calc')), latin1, 'nothing written over it');

  await keys(app, Key.chord(Key.CONTROL, Key.END), '2');
  await waitFor(() => keptFiles(dir).length === 1 && read(join(dir, 'Plan.calc')) === 'Plan\n12', 'both versions in files');
  const [kept] = keptFiles(dir);
  assert.deepEqual(readFileSync(join(dir, kept)), latin1, 'the outside version byte for byte');
  assert.deepEqual(readFileSync(join(dir, 'Fremd.calc')), Buffer.from('Fremd \xe4', 'latin1'));
  await waitFor(async () => (await notices(app)).some((text) => text.includes('kein UTF-8-Text und liegt Byte für Byte')), 'the notice');
  assert.ok((await notices(app)).at(-1).endsWith(`„${kept.slice(0, -5)}“.`));
  assert.deepEqual((await titles(app)).sort(), ['Alt', 'Plan']);
});

// NUL bytes pass as UTF-8, yet such a file is no text: a binary, or text saved as UTF-16.
test('a binary note file is named in a notice and is byte for byte as it was after the close', async (t) => {
  const binary = Buffer.from([0x7f, 0x45, 0x4c, 0x46, 0x02, 0x01, 0x00, 0x00, 0x50, 0x6c, 0x61, 0x6e, 0x0a, 0x00]);
  const utf16 = Buffer.from('\ufeffListe\n2 m', 'utf16le');
  const app = await launch(t, {
    prepare(folders) {
      notesFolder([['Plan', 'Plan\n1', now - 60]])(folders);
      writeFileSync(join(notesOf(folders), 'Programm.calc'), binary);
      writeFileSync(join(notesOf(folders), 'Liste.calc'), utf16);
    },
  });
  const dir = notesOf(app.folders);
  await watchPage(app);
  const told = 'Kein UTF-8-Text, daher nicht geladen und nie überschrieben: ';
  await waitFor(async () => (await notices(app)).some((text) => text.startsWith(told)), 'the notice', POLL_WAIT);
  const named = (await notices(app)).filter((text) => text.startsWith(told));
  assert.deepEqual(named.map((text) => text.slice(told.length).split(', ').sort()), [['Liste.calc', 'Programm.calc']]);
  assert.deepEqual(await titles(app), ['Plan']);

  await keys(app, Key.chord(Key.CONTROL, Key.END), '2');
  await waitFor(() => read(join(dir, 'Plan.calc')) === 'Plan\n12', 'the open note saved');
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.deepEqual(readFileSync(join(dir, 'Programm.calc')), binary);
  assert.deepEqual(readFileSync(join(dir, 'Liste.calc')), utf16);
  assert.deepEqual(calcFiles(dir), ['Liste.calc', 'Plan.calc', 'Programm.calc']);
});

test('a note with old Mac line ends shows its lines and results and keeps its line ends', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([['Mac', 'Mac\r2 m + 3 m\r4 * 5', now - 5], ['Win', 'Win\r\n1 + 1\r\n', now - 60]]),
  });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  assert.equal(await editorText(app), 'Mac\n2 m + 3 m\n4 * 5');
  const cells = () => app.script('return [...document.querySelectorAll("#res [data-i]")].map((c) => c.textContent)');
  assert.deepEqual((await cells()).slice(1, 3), ['5 m', '20']);
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, '6 + 1');
  await waitFor(() => read(join(dir, 'Mac.calc')) === 'Mac\r2 m + 3 m\r4 * 5\r6 + 1', 'written with its own line ends')
    .catch((error) => assert.fail(`${error.message}: ${JSON.stringify(read(join(dir, 'Mac.calc')))}`));
  assert.deepEqual(calcFiles(dir), ['Mac.calc', 'Win.calc']);
});

test('two notes with one title show their file names; sync clients\' temporaries are never listed', async (t) => {
  const conflictCopy = 'Plan.sync-conflict-20261216-140312-ABCDEFG';
  const app = await launch(t, {
    prepare: (folders) => {
      notesFolder([['Plan', 'Plan\n1', now - 5], [conflictCopy, 'Plan\n2', now - 60], ['Andere', 'Andere', now - 90]])(folders);
      const dir = notesOf(folders);
      for (const name of ['.syncthing.Plan.calc.tmp', '~syncthing~Plan.calc.tmp', 'Plan.calc.partial']) {
        writeFileSync(join(dir, name), 'Plan\nhalb');
      }
    },
  });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  assert.deepEqual(await titles(app), ['Plan', 'Plan', 'Andere']);
  assert.deepEqual(await rowFiles(app), ['Plan.calc', `${conflictCopy}.calc`]);
  // A poll with another temporary on the way in adds nothing either.
  writeFileSync(join(dir, '.syncthing.Andere.calc.tmp'), 'Andere\nhalb');
  await afterPoll(app);
  await afterPoll(app);
  assert.deepEqual(await titles(app), ['Plan', 'Plan', 'Andere']);
  assert.ok(readdirSync(dir).includes('~syncthing~Plan.calc.tmp'));
});
