// The notes folder shared with other programs, on the real program: notes changed, created,
// deleted and renamed outside, the poll on focus, a poll of a quiet folder, and choosing another
// folder.
import assert from 'node:assert/strict';
import { existsSync, renameSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { DEMO } from '../../src/texts/demo.js';
import { launch, waitFor } from './harness.js';
import { calcFiles, editorText, firstSaveRun, notesFolder, notesOf, openByTitle, read, settingsPath, titles } from './notes-fixture.js';
import { notices, sentTimes, watchPage } from './page-watch.js';

const now = Math.floor(Date.now() / 1000);
// A poll comes every 4 s; on a busy machine its answers may take a while longer.
const POLL_WAIT = 20000;

// The caret as an offset into the note's text.
const caret = (app) =>
  app.script(`
    const ed = document.getElementById('ed');
    const sel = getSelection();
    let line = sel.focusNode;
    while (line.parentNode !== ed) line = line.parentNode;
    const lines = [...ed.children];
    const within = document.createRange();
    within.setStart(line, 0);
    within.setEnd(sel.focusNode, sel.focusOffset);
    return lines.slice(0, lines.indexOf(line)).reduce((n, l) => n + l.textContent.length + 1, 0)
      + within.toString().length;`);

const cell = (app, index) => app.script(`return document.querySelector('#res [data-i="${index}"]').textContent`);
const undoDim = (app) => app.script('return document.getElementById("undoBtn").classList.contains("dim")');

// The window loses the focus (the pointer leaves it) and gets it back, as a user returning to it.
async function refocus(app) {
  // The window itself, not a tooltip of the program's that may be showing.
  const { stdout } = await app.xdotool('search', '--onlyvisible', '--name', '^Quillsum$');
  await app.xdotool('mousemove', '1599', '999');
  // Lost first, so that the page sees the focus come back rather than nothing at all.
  await waitFor(() => app.script('return !document.hasFocus()'), 'the window to lose the focus');
  await app.xdotool('windowfocus', stdout.trim().split('\n').pop());
}

async function keys(app, ...sequence) {
  await app.driver.findElement(By.id('ed')).click();
  let actions = app.driver.actions();
  for (const step of sequence) {
    actions = Array.isArray(step) ? actions.keyDown(step[0]).sendKeys(step[1]).keyUp(step[0]) : actions.sendKeys(step);
  }
  await actions.perform();
}

const writeOutside = (app, name, text) => writeFileSync(join(notesOf(app.folders), `${name}.calc`), text);

test('a clean open note changed outside reloads with its caret kept, within one poll', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([['Plan', 'Plan\n12 + 30', now - 5], ['Andere', 'Andere', now - 60]]),
  });
  await firstSaveRun(app);
  await watchPage(app);
  await keys(app, [Key.CONTROL, Key.HOME], Key.ARROW_DOWN, Key.ARROW_RIGHT, Key.ARROW_RIGHT, Key.ARROW_RIGHT);
  assert.equal(await caret(app), 8);
  assert.equal(await undoDim(app), true);

  writeOutside(app, 'Plan', 'Plan\n99 + 30 + 1');
  await waitFor(async () => (await editorText(app)) === 'Plan\n99 + 30 + 1', 'the reload by the timer', POLL_WAIT);
  assert.equal(await caret(app), 8);
  assert.equal(await cell(app, 1), '130');
  assert.equal(await undoDim(app), true, 'the undo history starts afresh');
  assert.deepEqual(await notices(app), ['„Plan“ wurde außerhalb geändert und neu geladen']);

  // A shorter text puts the caret at its end; the program writes nothing back.
  writeOutside(app, 'Plan', 'Plan');
  await refocus(app);
  await waitFor(async () => (await editorText(app)) === 'Plan', 'the reload on focus', POLL_WAIT);
  assert.equal(await caret(app), 4);
  await app.passed(800);
  assert.equal(read(join(notesOf(app.folders), 'Plan.calc')), 'Plan');
  assert.deepEqual(calcFiles(notesOf(app.folders)), ['Andere.calc', 'Plan.calc']);
});

test('files created, deleted and renamed in letter case outside follow in the list', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([['Offen', 'Offen', now - 5], ['Weg', 'Weg', now - 60], ['Fall', 'Fall\n', now - 120]]),
  });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  writeOutside(app, 'Neu', 'Neu\n2 m');
  rmSync(join(dir, 'Weg.calc'));
  renameSync(join(dir, 'Fall.calc'), join(dir, 'fall.calc'));
  await refocus(app);
  await waitFor(async () => (await titles(app)).includes('Neu'), 'the new note in the list', POLL_WAIT);
  assert.deepEqual((await titles(app)).sort(), ['Fall', 'Neu', 'Offen']);
  assert.equal(await editorText(app), 'Offen', 'a new file does not open');

  // The renamed note writes the file under its new name and makes no second one.
  await openByTitle(app, 'Fall');
  await keys(app, [Key.CONTROL, Key.END], '1 + 1');
  await waitFor(() => read(join(dir, 'fall.calc')) === 'Fall\n1 + 1', 'the write of the renamed file');
  assert.deepEqual(calcFiles(dir), ['Neu.calc', 'Offen.calc', 'fall.calc']);
  assert.deepEqual(await notices(app), []);
});

test('an outside change with an older time is shown', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Plan', 'Plan\nneu', now - 5]]) });
  await firstSaveRun(app);
  await watchPage(app);
  // A backup restored, or a file from a machine whose clock is behind.
  const path = join(notesOf(app.folders), 'Plan.calc');
  writeOutside(app, 'Plan', 'Plan\nvon gestern');
  utimesSync(path, now - 86400, now - 86400);
  await waitFor(async () => (await editorText(app)) === 'Plan\nvon gestern', 'the older version shown', POLL_WAIT);
  assert.deepEqual(await notices(app), ['„Plan“ wurde außerhalb geändert und neu geladen']);
  assert.equal(read(path), 'Plan\nvon gestern');
});

test('a rename outside in letter case or in composition, while the note has changes, keeps one file', async (t) => {
  const nfc = 'Übersicht';
  const nfd = 'U\u0308bersicht';
  const app = await launch(t, { prepare: notesFolder([[nfc, `${nfc}\n1`, now - 5], ['C4', 'C4\n2', now - 60]]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  for (const [title, from, to, typed] of [[nfc, nfc, nfd, ' + 1'], ['C4', 'C4', 'c4', ' + 2']]) {
    await openByTitle(app, title);
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
    await keys(app, typed);
    renameSync(join(dir, `${from}.calc`), join(dir, `${to}.calc`));
    const text = `${title}\n${title === nfc ? 1 : 2}${typed}`;
    await waitFor(
      () => calcFiles(dir).filter((name) => name.normalize('NFC').toLowerCase() === `${title.toLowerCase()}.calc`).map((name) => read(join(dir, name))).join('|') === text,
      `one ${title} file with the typed text`,
      POLL_WAIT,
    );
    // One poll more: no second file comes.
    await app.passed(5000);
    assert.equal(calcFiles(dir).length, 2, `${title}: no second file`);
  }
  assert.deepEqual((await titles(app)).sort(), ['C4', nfc]);
});

test('the open note stays when its file is deleted outside, and its next write brings it back', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Offen', 'Offen\n', now - 5], ['Andere', 'Andere', now - 60]]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  rmSync(join(dir, 'Offen.calc'));
  await refocus(app);
  await waitFor(async () => (await sentTimes(app, 'list_meta')).length, 'a poll', POLL_WAIT);
  await app.passed();
  assert.equal(await editorText(app), 'Offen\n');
  assert.deepEqual((await titles(app)).sort(), ['Andere', 'Offen']);
  await keys(app, [Key.CONTROL, Key.END], '3 kg');
  await waitFor(() => read(join(dir, 'Offen.calc')) === 'Offen\n3 kg', 'the file written again');
  assert.deepEqual(await notices(app), []);
});

test('the window gaining focus polls at once', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Offen', 'Offen', now - 5], ['Liste', 'Liste', now - 60]]) });
  await watchPage(app);
  // Right after a timer poll, so the next one is nearly 4 s away.
  await waitFor(async () => (await sentTimes(app, 'list_meta')).length, 'a timer poll', POLL_WAIT);
  writeOutside(app, 'Liste', 'Liste neu');
  // The polls sent by the time the focus event has been handled.
  await app.script(`addEventListener('focus', () => {
    window.__pollsAtFocus = window.__sent.filter((s) => s.command === 'list_meta').length;
  });`);
  const before = (await sentTimes(app, 'list_meta')).length;
  await refocus(app);
  await waitFor(() => app.script('return window.__pollsAtFocus !== undefined'), 'the focus event');
  assert.equal(await app.script('return window.__pollsAtFocus'), before + 1, 'a poll with the focus, not by the timer');
  await waitFor(async () => (await titles(app)).includes('Liste neu'), 'the change on focus');
});

test('choosing another folder writes into the old one first, then opens the new one', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Plan', 'Plan\n']]) });
  const oldDir = notesOf(app.folders);
  const newDir = join(app.folders.home, 'Woanders', 'Notizen');
  await firstSaveRun(app);
  await watchPage(app);
  await keys(app, [Key.CONTROL, Key.END], '4 m');
  await app.script('window.__testDialogs = [arguments[0]]', newDir);
  await app.driver.findElement(By.id('fileBtn')).click();
  await app.driver.findElement(By.css('#fileMenu [data-act="folder"]')).click();
  await waitFor(async () => (await notices(app)).includes(`Notizordner: ${newDir}`), 'the folder notice');
  assert.deepEqual(await app.script('return window.__testDialogsAsked.map((asked) => asked.args)'), [
    { directory: true, multiple: false, defaultPath: oldDir, title: 'Notizordner wählen …' },
  ]);
  assert.equal(read(join(oldDir, 'Plan.calc')), 'Plan\n4 m');
  assert.equal(await editorText(app), DEMO.de);
  assert.equal(await app.script('return document.getElementById("statusText").textContent'), `Gespeichert in ${newDir}`);
  await waitFor(() => existsSync(newDir) && calcFiles(newDir).length === 2, 'the demo notes in the new folder');
  assert.equal(read(join(newDir, 'Linie 3 – Taktung Frühschicht.calc')), DEMO.de);
  await waitFor(() => JSON.parse(read(settingsPath(app.folders))).activeFile === 'Linie 3 – Taktung Frühschicht', 'the settings');
  assert.equal(JSON.parse(read(settingsPath(app.folders))).notesDir, newDir);
  assert.deepEqual(calcFiles(oldDir), ['Plan.calc']);
  assert.deepEqual(await notices(app), [`Notizordner: ${newDir}`]);
});

test('a folder choice whose flush fails stays with the folder and the unsaved text', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Plan', 'Plan\n']]) });
  const oldDir = notesOf(app.folders);
  await firstSaveRun(app);
  await watchPage(app);
  // The folder goes away and a plain file takes its place: every write fails from now on.
  renameSync(oldDir, `${oldDir}.weg`);
  writeFileSync(oldDir, 'kein Ordner');
  await keys(app, [Key.CONTROL, Key.END], '4 m');
  await app.script('window.__testDialogs = [arguments[0]]', join(app.folders.home, 'Neu'));
  await app.driver.findElement(By.id('fileBtn')).click();
  await app.driver.findElement(By.css('#fileMenu [data-act="folder"]')).click();
  await waitFor(async () => (await notices(app)).length, 'the failure notice');
  await app.passed(600);
  assert.match((await notices(app)).at(-1), /^Speichern fehlgeschlagen: /);
  assert.equal(await editorText(app), 'Plan\n4 m');
  assert.match(await app.script('return document.getElementById("statusText").textContent'), /^Nicht gespeichert – /);
  assert.equal(existsSync(join(app.folders.home, 'Neu')), false);
});

// The listings the polls get from now on: null for a poll the host answered "nothing changed".
const watchListings = (app) =>
  app.script(`
    const shell = window.__QUILLSUM__;
    const invoke = shell.invoke;
    window.__listings = [];
    shell.invoke = async (command, args) => {
      const answer = await invoke(command, args);
      if (command === 'list_meta') window.__listings.push(answer.files && answer.files.map((file) => file.name).sort());
      return answer;
    };`);
const listings = (app) => app.script('return window.__listings');

test('a timer poll of a folder where nothing changed gets no listing, and one after a write outside does', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Offen', 'Offen', now - 5], ['Liste', 'Liste', now - 60]]) });
  await firstSaveRun(app);
  await app.passed();
  await watchListings(app);
  await waitFor(async () => (await listings(app)).includes(null), 'a quiet poll', POLL_WAIT * 2);
  writeOutside(app, 'Neu', 'Neu\n4 kg');
  await waitFor(async () => (await titles(app)).includes('Neu'), 'the new note by the timer', POLL_WAIT);
  const seen = await listings(app);
  const found = seen.findIndex((names) => names?.includes('Neu'));
  assert.deepEqual(seen[found], ['Liste', 'Neu', 'Offen']);
  assert.ok(seen.indexOf(null) < found, JSON.stringify(seen));
});
