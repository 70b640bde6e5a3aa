// Copy, export, import, the file menu, the notes folder and printing on the real program: the
// clipboard is read back from the display, files are chosen through the test dialog queue and
// read back byte for byte, and the file manager is a stand-in on PATH.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import {
  chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { By, Key } from 'selenium-webdriver';
import { freshHome, launch, python, root, waitFor } from './harness.js';
import { DEMO } from '../../src/texts/demo.js';
import { clipboard, editorText, notesOf, notice, read, settingsPath, withNote } from './notes-fixture.js';

const run = promisify(execFile);
const NOTE = '# Kosten: Q1/2025?\nMiete: 700 € + 50 €\nFläche = 2 m * 3\n1/0\nText\n';
const WITH_RESULTS =
  '# Kosten: Q1/2025?\nMiete: 700 € + 50 €   = 750,00 €\nFläche = 2 m * 3      = 6 m\n1/0\nText\n';



const el = (app, css) => app.driver.findElement(By.css(css));
const click = async (app, css) => (await el(app, css)).click();
// Waits for the notice, then compares, so that a wrong one is shown as it is.
async function noticeIs(app, expected) {
  const fits = (text) => (expected instanceof RegExp ? expected.test(text) : text === expected);
  await waitFor(async () => fits(await notice(app)), 'the notice').catch(() => {});
  if (expected instanceof RegExp) assert.match(await notice(app), expected);
  else assert.equal(await notice(app), expected);
}
const clearNotice = (app) => app.script('document.getElementById("toast").textContent = ""');
const menuOpen = (app) => app.script('return !document.getElementById("fileMenu").hidden');
const pick = async (app, act) => {
  await click(app, '#fileBtn');
  await click(app, `#fileMenu [data-act="${act}"]`);
};
const queueDialogs = (app, ...answers) =>
  app.script('window.__testDialogs = arguments[0]; window.__testDialogsAsked = []', answers);
const dialogsAsked = (app) => app.script('return window.__testDialogsAsked');

test('a click on a result copies its text, Shift+click its number; other cells copy nothing', async (t) => {
  const app = await launch(t, { prepare: withNote('Kosten', NOTE) });
  const cell = (i) => el(app, `#res [data-i="${i}"]`);

  await (await cell(1)).click();
  assert.equal(await clipboard(app), '750,00 €');
  assert.equal(await notice(app), '„750,00 €“ kopiert');
  await app.driver.actions().keyDown(Key.SHIFT).click(await cell(2)).keyUp(Key.SHIFT).perform();
  assert.equal(await clipboard(app), '6');
  assert.equal(await notice(app), '„6“ kopiert');

  // The error cell, the empty cell of a text line, and the column below the last cell.
  await clearNotice(app);
  await (await cell(3)).click();
  await (await cell(4)).click();
  const last = await (await el(app, '#res > [data-i]:last-child')).getRect();
  const below = { x: Math.round(last.x + last.width / 2), y: Math.round(last.y + last.height + 20) };
  const hit = 'return document.elementFromPoint(arguments[0], arguments[1]).id';
  assert.equal(await app.script(hit, below.x, below.y), 'res');
  await app.driver.actions().move(below).click().perform();
  await app.passed();
  assert.equal(await clipboard(app), '6');
  assert.equal(await notice(app), '');

  await click(app, '#copyAll');
  assert.equal(await clipboard(app), WITH_RESULTS);
  assert.equal(await notice(app), 'Notiz mit Ergebnissen kopiert');

  // A refused clipboard interface leaves the web view's copy command, which copies as well.
  await app.script('navigator.clipboard.writeText = () => Promise.reject(new Error("refused"))');
  await (await cell(2)).click();
  assert.equal(await clipboard(app), '6 m');
  assert.equal(await notice(app), '„6 m“ kopiert');
  // Without a user's click the web view refuses both ways.
  await app.script('document.getElementById("copyAll").click()');
  await noticeIs(app, 'Kopieren nicht möglich');
  assert.equal(await clipboard(app), '6 m');
});

test('export and export with results write the chosen file with CR LF line ends', async (t) => {
  const app = await launch(t, { prepare: withNote('Kosten', NOTE) });
  const plain = join(app.folders.home, 'plain.txt');
  const results = join(app.folders.home, 'results.txt');

  await queueDialogs(app, plain);
  await pick(app, 'export');
  assert.equal(await menuOpen(app), false);
  // The notice follows the write's answer; the file is written in place, so read it only then.
  await noticeIs(app, 'Gespeichert: plain.txt');
  assert.equal(readFileSync(plain, 'utf8'), NOTE.replaceAll('\n', '\r\n'));
  assert.deepEqual(await dialogsAsked(app), [
    {
      operation: 'dialog.save',
      args: { title: 'Als .txt exportieren', defaultPath: 'Kosten Q12025.txt', filters: [{ name: 'Text', extensions: ['txt'] }] },
    },
  ]);

  await queueDialogs(app, results);
  await pick(app, 'exportRes');
  await noticeIs(app, 'Gespeichert: results.txt');
  assert.equal(readFileSync(results).toString('utf8'), WITH_RESULTS.replaceAll('\n', '\r\n'));
  assert.equal((await dialogsAsked(app))[0].args.defaultPath, 'Kosten Q12025 (mit Ergebnissen).txt');

  // A cancelled dialog ends the action silently; a failed write shows the saving failure.
  await clearNotice(app);
  await queueDialogs(app);
  await pick(app, 'export');
  await waitFor(async () => (await dialogsAsked(app)).length, 'the dialog');
  await app.passed();
  assert.equal(await notice(app), '');
  await queueDialogs(app, app.folders.home);
  await pick(app, 'export');
  await noticeIs(app, /^Speichern fehlgeschlagen: .+ \(os error \d+\)$/);
});

test('import turns a file into a new note with line feeds only and writes it as a note file', async (t) => {
  const app = await launch(t, { prepare: withNote('Alt', 'Alt') });
  const source = join(app.folders.home, 'mac.txt');
  writeFileSync(source, '# Von früher\r1 + 2\r\rEnde\r\n');
  const empty = join(app.folders.home, 'leer.md');
  writeFileSync(empty, '');
  const noteCount = () => app.script('return document.querySelectorAll("#notes .note").length');

  await app.script('const q = document.getElementById("q"); q.value = "Alt"; q.dispatchEvent(new Event("input"))');
  // The open dialog may answer a list: its first path counts.
  await queueDialogs(app, [source, empty]);
  await pick(app, 'import');
  await noticeIs(app, '„mac.txt“ importiert');
  assert.deepEqual(await dialogsAsked(app), [
    {
      operation: 'dialog.open',
      args: { title: 'Textdatei importieren …', multiple: false, filters: [{ name: 'Text', extensions: ['txt', 'md', 'calc'] }] },
    },
  ]);
  assert.equal(await editorText(app), '# Von früher\n1 + 2\n\nEnde\n');
  assert.equal(await app.script('return document.getElementById("q").value'), '');
  assert.equal(await noteCount(), 2);
  const file = join(notesOf(app.folders), 'Von früher.calc');
  await waitFor(() => existsSync(file), 'the imported note written as a file');
  assert.equal(readFileSync(file, 'utf8'), '# Von früher\n1 + 2\n\nEnde\n');

  await queueDialogs(app, empty);
  await pick(app, 'import');
  await noticeIs(app, '„leer.md“ importiert');
  assert.equal(await noteCount(), 3);
  assert.equal(await editorText(app), '');

  await queueDialogs(app, join(app.folders.home, 'fehlt.txt'));
  await pick(app, 'import');
  await noticeIs(app, 'Speichern fehlgeschlagen: Datei oder Verzeichnis nicht gefunden (os error 2)');
  assert.equal(await noteCount(), 3);
});

test('the file menu opens and closes by its button, stays open on a separator or its padding', async (t) => {
  const app = await launch(t, { prepare: withNote('Alt', 'Alt') });
  await click(app, '#fileBtn');
  assert.equal(await menuOpen(app), true);
  await click(app, '#fileMenu .sep');
  assert.equal(await menuOpen(app), true);
  const menu = await el(app, '#fileMenu');
  const { width, height } = await menu.getRect();
  const corner = { origin: menu, x: 2 - Math.floor(width / 2), y: 2 - Math.floor(height / 2) };
  await app.driver.actions().move(corner).click().perform();
  assert.equal(await menuOpen(app), true);
  await click(app, '#fileBtn');
  assert.equal(await menuOpen(app), false);

  await click(app, '#fileBtn');
  await click(app, '#stat');
  assert.equal(await menuOpen(app), false);

  // A click on an entry's text picks the entry.
  await click(app, '#fileBtn');
  await click(app, '#fileMenu [data-act="new"] span');
  assert.equal(await menuOpen(app), false);
  assert.equal(await editorText(app), '# Neue Notiz\n\n');
  assert.equal(await app.script('return document.querySelectorAll("#notes .note").length'), 2);
});

test('the status text and the menu open the notes folder in the file manager', async (t) => {
  // A stand-in file manager that notes its arguments.
  const bin = mkdtempSync(join(tmpdir(), 'quillsum-bin-'));
  t.after(() => rmSync(bin, { recursive: true, force: true }));
  const opener = join(bin, 'xdg-open');
  const record = join(bin, 'called');
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$#" "$@" > "${record}.tmp" && mv "${record}.tmp" "${record}"\n`);
  chmodSync(opener, 0o755);
  const app = await launch(t, { prepare: withNote('Alt', 'Alt'), env: { PATH: `${bin}:${process.env.PATH}` } });
  const dir = notesOf(app.folders);
  const called = async () => {
    await waitFor(() => existsSync(record), 'the file manager');
    const args = readFileSync(record, 'utf8');
    rmSync(record);
    return args;
  };

  await clearNotice(app);
  await click(app, '#statusText');
  assert.equal(await called(), `1\n${dir}\n`);
  await pick(app, 'openFolder');
  assert.equal(await called(), `1\n${dir}\n`);
  assert.equal(await notice(app), '');

  // A file manager that cannot be started: its error text alone is the notice.
  writeFileSync(opener, '#!/nonexistent/interpreter\n');
  await click(app, '#statusText');
  await noticeIs(app, 'Datei oder Verzeichnis nicht gefunden (os error 2)');
  assert.equal(existsSync(record), false);
});

// The product on the display of a running test, with a home of its own, started from another
// folder than its documents: the dialogs must not propose the working folder.
async function startProduct(t, app, text, lang = 'de') {
  const folders = freshHome();
  t.after(() => rmSync(folders.home, { recursive: true, force: true }));
  withNote('Druck', text)(folders);
  mkdirSync(dirname(settingsPath(folders)), { recursive: true });
  writeFileSync(settingsPath(folders), JSON.stringify({ lang }));
  const cwd = join(folders.home, 'work');
  mkdirSync(cwd);
  const env = {
    ...app.env,
    HOME: folders.home,
    XDG_CONFIG_HOME: folders.config,
    XDG_DATA_HOME: folders.data,
    XDG_CACHE_HOME: join(folders.home, '.cache'),
  };
  const child = spawn(join(root, 'build', 'quillsum'), [], { env, cwd, detached: true, stdio: 'ignore' });
  t.after(() => {
    if (child.exitCode === null) process.kill(-child.pid, 'SIGKILL');
  });
  const xdotool = (...args) => run('xdotool', args, { env });
  const windowOf = (name) =>
    xdotool('search', '--all', '--onlyvisible', '--pid', String(child.pid), '--name', name).then(
      ({ stdout }) => stdout.trim().split('\n')[0],
      () => '',
    );
  const win = await waitFor(() => windowOf('^Quillsum$'), 'the product window');
  // The product's dialog: its one visible window besides the main one.
  const dialogOf = () =>
    xdotool('search', '--onlyvisible', '--pid', String(child.pid)).then(
      ({ stdout }) => stdout.trim().split('\n').find((id) => id && id !== win) ?? '',
      () => '',
    );
  await waitFor(() => read(settingsPath(folders))?.includes('activeFile'), 'its start-up');
  const filesIn = (dir, ending) => readdirSync(dir).filter((file) => file.endsWith(ending));
  // Keys to a window of the product for as long as it is there, until `done` gives a value: a
  // dialog takes keys only once it has filled itself.
  const keysUntil = async (keys, done, what) => {
    await waitFor(dialogOf, 'the dialog');
    return waitFor(async () => {
      const value = done();
      if (value) return value;
      const id = await dialogOf();
      if (id) {
        await xdotool('windowfocus', '--sync', id).catch(() => {});
        await xdotool('key', ...keys).catch(() => {});
      }
      return null;
    }, what, 30000);
  };
  return { folders, cwd, win, xdotool, filesIn, keysUntil };
}

// The program's print command through GTK's dialog, whose only printer is "Print to File".
async function printToFile(product) {
  await product.xdotool('windowfocus', '--sync', product.win);
  await product.xdotool('key', 'ctrl+p');
  const { documents } = product.folders;
  const name = await product.keysUntil(['Down', 'Return'], () => product.filesIn(documents, '.pdf')[0], 'the PDF');
  const pdf = join(documents, name);
  const info = await waitFor(async () => (await run('pdfinfo', [pdf]).catch(() => null))?.stdout, 'a whole PDF');
  return { pdf, info, pages: Number(info.match(/^Pages: +(\d+)$/m)[1]) };
}

// WebKit ignores window.print() in a view under automation, so there the page's print path is
// counted; the product on the same display then prints through GTK's dialog into a PDF file.
test('print: the menu entry and Ctrl+P call the print command; the product prints the sheet on A4', async (t) => {
  const text = '# Druckprobe\nMiete: 700 € + 50 €\nText ohne Rechnung\n';
  const app = await launch(t, { prepare: withNote('Druck', text) });
  await app.script('window.__printed = 0; window.print = () => { __printed += 1; }');
  // The print waits a frame, so the note's title reaches the host first.
  const printsMade = (count) => waitFor(async () => (await app.script('return __printed')) === count, `print ${count}`);
  await pick(app, 'print');
  assert.equal(await menuOpen(app), false);
  await printsMade(1);
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('p').keyUp(Key.CONTROL).perform();
  await printsMade(2);

  const product = await startProduct(t, app, text);
  const { pdf, info } = await printToFile(product);
  assert.deepEqual(product.filesIn(product.cwd, '.pdf'), []);
  // Print to file proposed the note's title as the file's name.
  assert.equal(basename(pdf), 'Druckprobe.pdf');
  assert.match(info, /^Pages: +1$/m);
  assert.match(info, /^Page size: +595(\.\d+)? x 842(\.\d+)? pts \(A4\)$/m);
  const printed = (await run('pdftotext', ['-layout', pdf, '-'])).stdout;
  assert.match(printed, /# Druckprobe\n *Miete: 700 € \+ 50 € +750,00 €\n *Text ohne Rechnung/);
  for (const word of ['Datei', 'Kopieren', 'Notizen', 'Gespeichert in']) {
    assert.equal(printed.includes(word), false, word);
  }
  // The sheet's 16 mm margin, 45.35 pt, on the left.
  const [, left] = (await run('pdftotext', ['-bbox', pdf, '-'])).stdout.match(/<word xMin="([\d.]+)"/);
  assert.ok(Math.abs(Number(left) - 45.35) < 1, left);
});

test('a note whose last line begins a new page prints exactly the pages with lines', async (t) => {
  const app = await launch(t);
  // 45 lines of one row fill a page; the 46th begins the second.
  const lines = Array.from({ length: 46 }, (_, i) => `Zeile ${i + 1}: ${i + 1} kg`);
  // A long note's screen shows only the lines in sight; its print shows them all.
  const long = Array.from({ length: 200 }, (_, i) => `Zeile ${i + 1}: ${i + 1} kg`);
  for (const [what, text, lang, pages, last] of [
    ['46 lines', lines.join('\n'), 'de', 2, 'Zeile 46: 46 kg'],
    ['46 lines and a line feed', `${lines.join('\n')}\n`, 'de', 2, 'Zeile 46: 46 kg'],
    ['the English demo note', DEMO.en, 'en', null, null],
    ['200 lines', long.join('\n'), 'de', 5, 'Zeile 200: 200 kg'],
  ]) {
    await t.test(what, async (t) => {
      const product = await startProduct(t, app, text, lang);
      const { pdf, pages: printed } = await printToFile(product);
      if (pages !== null) assert.equal(printed, pages);
      if (last !== null) assert.match((await run('pdftotext', ['-layout', pdf, '-'])).stdout, new RegExp(`${last} +[\\d.]+ kg`));
      for (let page = 1; page <= printed; page++) {
        const words = (await run('pdftotext', ['-f', String(page), '-l', String(page), pdf, '-'])).stdout.trim();
        assert.notEqual(words, '', `page ${page} of ${printed} is empty`);
      }
    });
  }
});

const centreOf = (app, css) =>
  app.script(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return [r.x + r.width / 2, r.y + r.height / 2].map(Math.round).map(String);`,
    css,
  );

test('the export dialog proposes the note\'s title in the documents folder', async (t) => {
  const app = await launch(t, { prepare: withNote('Druck', '# Bericht\n1 + 2\n') });
  const product = await startProduct(t, app, '# Bericht\n1 + 2\n');
  // Both windows lay out alike, so the automated page tells where the menu's entries are.
  const geometry = async (id) => (await product.xdotool('getwindowgeometry', id)).stdout.split('\n').slice(1).join();
  const { stdout } = await app.xdotool('search', '--onlyvisible', '--name', '^Quillsum$');
  const automated = stdout.trim().split('\n').find((id) => id !== product.win);
  assert.equal(await geometry(product.win), await geometry(automated));
  const button = await centreOf(app, '#fileBtn');
  await app.script('document.getElementById("fileMenu").hidden = false');
  const entry = await centreOf(app, '#fileMenu [data-act="export"]');
  // The second click meets the menu that the first one opened.
  await product.xdotool('mousemove', '--window', product.win, ...button, 'click', '1',
    'mousemove', '--window', product.win, ...entry, 'click', '1');
  const { documents } = product.folders;
  const exported = join(documents, 'Bericht.txt');
  await product.keysUntil(['Return'], () => read(exported) === '# Bericht\r\n1 + 2\r\n', 'the note exported');
  assert.deepEqual(product.filesIn(product.cwd, '.txt'), []);
});
