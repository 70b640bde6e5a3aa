// Note files too large to open, on the real program with real 50 MB files: the program says so
// with the note's name and size, stays quick, and leaves each file byte for byte as it was.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, python, root, waitFor } from './harness.js';
import { calcFiles, editorText, firstSaveRun, keys, notesFolder, notesOf, notice, settingsPath } from './notes-fixture.js';

const now = Math.floor(Date.now() / 1000);
// A poll comes every 4 s; on a busy machine its answers may take a while longer.
const POLL_WAIT = 20000;

const LINES = ['Miete: 1.250 €', 'Strom = 84,50 €', 'Summe', 'x = 3 kg * 4', '19 % von 200', 'Text ohne Rechnung'];
const huge = (title) => {
  const body = `${LINES.join('\n')}\n`.repeat(Math.ceil(50e6 / (LINES.join('\n').length + 1)));
  return Buffer.from(`${title}\n${body}`);
};
const SIZE = (bytes) => `${(bytes.length / 1e6).toFixed(1).replace('.', ',')} MB`;

const cell = (app, index) => app.script(`return document.querySelector('#res [data-i="${index}"]')?.textContent ?? null`);
const stat = (app) => app.script('return document.getElementById("stat").textContent');
const rows = (app) => app.script('return [...document.querySelectorAll("#notes .note .t")].map((t) => t.textContent)');
const noticeIs = (app, text) => waitFor(async () => (await notice(app)) === text, `the notice ${text}`).catch(async () => {
  assert.equal(await notice(app), text);
});

// Closes as a window manager does and waits for the program to end after its writes.
async function closed(app) {
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
}

test('a stored open note too large to open: told at start, another note opens and types, the file stays', async (t) => {
  const big = huge('Groß');
  const app = await launch(t, {
    prepare: (folders) => {
      notesFolder([['Klein', 'Klein\n2 + 3', now - 60]])(folders);
      const path = join(notesOf(folders), 'Groß.calc');
      writeFileSync(path, big);
      mkdirSync(dirname(settingsPath(folders)), { recursive: true });
      writeFileSync(settingsPath(folders), JSON.stringify({ lang: 'de', activeFile: 'Groß' }));
    },
  });
  const path = join(notesOf(app.folders), 'Groß.calc');
  const before = statSync(path).mtimeMs;
  assert.equal(await notice(app), `Zu groß zum Öffnen, daher nicht geladen und nie überschrieben: Groß.calc (${SIZE(big)})`);
  assert.equal(await editorText(app), 'Klein\n2 + 3');
  assert.deepEqual(await rows(app), ['Klein']);
  const told = await notice(app);

  // The page takes typing at once: the new result shows.
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, ' + 5');
  await waitFor(async () => (await cell(app, 1)) === '10', 'the typed line\'s result');
  await firstSaveRun(app);

  // A search over the notes looks at the notes the page holds, not at the large file.
  await app.driver.findElement(By.id('q')).sendKeys('Miete');
  await waitFor(async () => (await rows(app)).length === 0, 'the search to find nothing');

  // The notice is the only trace of that note: once it has hidden, the status line still says it.
  await waitFor(() => app.script('return !document.getElementById("toast").classList.contains("show")'), 'the notice to hide');
  assert.deepEqual(await app.script('const b = document.getElementById("kept"); return [b.hidden, b.textContent, b.getAttribute("aria-label")]'), [false, `⚠ ${told}`, told]);

  await closed(app);
  assert.ok(readFileSync(path).equals(big), 'the large file is byte for byte as it was');
  assert.equal(statSync(path).mtimeMs, before);
  assert.deepEqual(calcFiles(notesOf(app.folders)), ['Groß.calc', 'Klein.calc']);
  assert.equal(readFileSync(join(notesOf(app.folders), 'Klein.calc'), 'utf8'), 'Klein\n2 + 3 + 5');
});

test('an open note grown too large outside gives way to the next note; a large import is refused', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([['Plan', 'Plan\n1 + 1', now - 5], ['Andere', 'Andere\n4 * 2', now - 60]]),
  });
  await firstSaveRun(app);
  assert.equal(await editorText(app), 'Plan\n1 + 1');

  const big = huge('Plan');
  const path = join(notesOf(app.folders), 'Plan.calc');
  writeFileSync(path, big);
  const grown = statSync(path).mtimeMs;
  await waitFor(async () => (await editorText(app)) === 'Andere\n4 * 2', 'the next note to open', POLL_WAIT);
  await noticeIs(app, `Zu groß zum Öffnen, daher nicht geladen und nie überschrieben: Plan.calc (${SIZE(big)})`);
  assert.deepEqual(await rows(app), ['Andere']);
  assert.equal(await cell(app, 1), '8');

  const source = join(app.folders.home, 'Protokoll.txt');
  writeFileSync(source, big);
  await app.script('window.__testDialogs = arguments[0]', [source]);
  await app.driver.findElement(By.id('fileBtn')).click();
  await app.driver.findElement(By.css('#fileMenu [data-act="import"]')).click();
  await noticeIs(app, `„Protokoll.txt“ ist zu groß zum Importieren (${SIZE(big)})`);
  assert.deepEqual(await rows(app), ['Andere']);

  // Pasted, the same text would make a note too large to open again.
  await app.helper(python, ['-B', join(root, 'tests', 'e2e', 'clipboard-owner.py'), '--file', source]);
  await app.driver.findElement(By.id('ed')).click();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
  await noticeIs(app, 'Zu groß für eine Notiz (höchstens 4,0 MB) – nicht eingefügt');
  assert.equal(await editorText(app), 'Andere\n4 * 2');

  await closed(app);
  assert.ok(readFileSync(path).equals(big), 'the grown file is byte for byte as it was written outside');
  assert.equal(statSync(path).mtimeMs, grown);
  assert.deepEqual(calcFiles(notesOf(app.folders)), ['Andere.calc', 'Plan.calc']);
});

// Typing, line breaks and pastes stop at the size the next start still opens.
test('typing across the size limit is refused and told; the next start opens the note', async (t) => {
  const line = `${'Zeile mit Text '.repeat(13)}= 12 kg\n`;
  const body = line.repeat(Math.floor((4e6 - 100) / line.length));
  const text = `Voll\n${body}${'x'.repeat(4e6 - 10 - 5 - body.length)}`;
  assert.equal(Buffer.byteLength(text), 3_999_990);
  const app = await launch(t, { prepare: notesFolder([['Voll', text, now - 60]]) });
  await firstSaveRun(app);
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, Key.chord(Key.CONTROL, Key.END));
  await app.xdotool('search', '--onlyvisible', '--name', '^Quillsum$', 'windowfocus', '--sync');
  const typed = 'abcdefghijklmnopqrst';
  await app.xdotool('type', '--delay', '20', typed);
  await noticeIs(app, 'Zu groß für eine Notiz (höchstens 4,0 MB) – nicht eingefügt');
  await app.xdotool('key', 'Return');
  await closed(app);
  const path = join(notesOf(app.folders), 'Voll.calc');
  assert.equal(readFileSync(path, 'utf8'), text + typed.slice(0, 10));

  const again = await launch(t, { folders: app.folders });
  assert.equal(await notice(again), '');
  assert.deepEqual(await rows(again), ['Voll']);
  const lines = text.split('\n').length;
  await waitFor(async () => (await stat(again)).startsWith(`${lines} Zeilen`), 'the note open with all its lines');
});
