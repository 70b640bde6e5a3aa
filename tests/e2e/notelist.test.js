// The sidebar on the real program: searching, opening the top hit, adding and deleting notes,
// with the notes as real files.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.js';
import { calcFiles, editorText, everyRow, findRow, keys, notesFolder, notesOf, read, retryRow } from './notes-fixture.js';

const trashOf = (folders) => join(notesOf(folders), '.papierkorb');
const trashed = (folders, name) =>
  existsSync(trashOf(folders)) ? readdirSync(trashOf(folders)).filter((file) => new RegExp(`^${name} \\[\\d+\\]\\.calc$`).test(file)) : [];

const selected = (app) => app.script('return String(getSelection())');
const focused = (app) => app.script('return document.activeElement.id');
const shown = (app, id) => app.script(`return getComputedStyle(document.getElementById('${id}')).display !== 'none'`);

const sidebar = async (app) => ({
  hits: await app.script("return document.getElementById('hits').textContent"),
  rows: await everyRow(app, `(row) => ({
    title: row.querySelector('.open .t').innerHTML,
    snippet: row.querySelector('.open .s')?.innerHTML ?? null,
    date: row.querySelector('.open .d').textContent,
    on: row.classList.contains('on'),
  })`),
});
const titles = async (app) => (await sidebar(app)).rows.map((row) => row.title);

async function search(app, text) {
  const box = await app.driver.findElement(By.id('q'));
  await box.sendKeys(text);
  return box;
}

async function rowOf(app, title) {
  const row = await findRow(app, "(row) => row.querySelector('.t').innerHTML === args[0]", title);
  if (!row) throw new Error(`no row titled ${title}`);
  return row;
}

// Points at the row, as a user does to see its delete button, and clicks it; the question
// is answered from the test queue.
async function clickDelete(app, title, answer = true) {
  await app.script('window.__testDialogs = [arguments[0]]', answer);
  await retryRow(async () => {
    const row = await rowOf(app, title);
    await app.driver.actions().move({ origin: row }).perform();
    await row.findElement(By.css('.del')).click();
    return true;
  }, `the delete button of ${title}`);
}

const now = Math.floor(Date.now() / 1000);

test('the search marks its words, counts the hits, and Enter and Escape open and leave it', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([
      ['Band', 'Band\nLaufband 3 m', now - 5],
      ['Zeiten', 'Zeiten\nDauer: 2 h\nZeitplan lauf', now - 10],
      ['Anlage', 'Anlage\nDie Laufzeit beträgt 7 h\nZEIT: 3 h', now - 20],
      ['Alt', '<img src=x onerror="document.title=1">\nAb 2020: <b>alt</b>', Date.UTC(2020, 2, 4, 12) / 1000],
    ]),
  });
  const all = await sidebar(app);
  assert.deepEqual(all.rows.map((row) => row.title), ['Band', 'Zeiten', 'Anlage', '&lt;img src=x onerror="document.title=1"&gt;']);
  assert.deepEqual(all.rows.map((row) => row.on), [true, false, false, false]);
  assert.match(all.rows[0].date, /^Heute, \d\d:\d\d$/);
  assert.equal(all.rows[3].date, '04.03.2020');
  assert.equal(all.hits, '');
  assert.equal(await app.script('return document.querySelectorAll("#notes img").length'), 0);
  assert.equal(await app.driver.getTitle(), 'Quillsum');

  const box = await search(app, 'lauf zeit');
  const found = await sidebar(app);
  assert.equal(found.hits, '2 von 4 Notizen');
  assert.deepEqual(
    found.rows.map(({ title, snippet }) => [title, snippet]),
    [
      ['<mark>Zeit</mark>en', '<mark>Zeit</mark>plan <mark>lauf</mark>'],
      ['Anlage', 'Die <mark>Lauf</mark><mark>zeit</mark> beträgt 7 h'],
    ],
  );
  assert.equal(await shown(app, 'qClear'), true);
  // The open note is not a hit, yet its words are marked as they are typed.
  assert.deepEqual(await app.script('return [...document.querySelectorAll("#ed mark")].map((m) => m.textContent)'), ['Lauf']);

  // The narrow layout's sidebar slides out when a note opens.
  await app.script('document.getElementById("side").classList.add("open")');
  await box.sendKeys(Key.ENTER);
  await waitFor(async () => (await editorText(app)) === 'Zeiten\nDauer: 2 h\nZeitplan lauf', 'the top hit to open');
  assert.equal(await app.script('return document.getElementById("side").classList.contains("open")'), false);
  assert.equal(await selected(app), 'Zeit');
  assert.equal(await focused(app), 'ed');
  const opened = await sidebar(app);
  assert.equal(opened.hits, '2 von 4 Notizen', 'the search stays');
  assert.deepEqual(opened.rows.map((row) => row.on), [true, false]);

  // Escape in the box leaves the open help drawer alone and hands the selection back.
  await (await app.driver.findElement(By.id('helpBtn'))).click();
  assert.equal(await shown(app, 'help'), true);
  await box.sendKeys(Key.ESCAPE);
  const cleared = await sidebar(app);
  assert.equal(cleared.hits, '');
  assert.equal(cleared.rows.length, 4);
  assert.ok(cleared.rows.every((row) => row.snippet === null && !row.title.includes('<mark>')));
  assert.equal(await app.script('return document.querySelectorAll("#ed mark").length'), 0);
  assert.equal(await box.getAttribute('value'), '');
  assert.equal(await shown(app, 'qClear'), false);
  assert.equal(await shown(app, 'help'), true);
  assert.equal(await focused(app), 'ed');
  assert.equal(await selected(app), 'Zeit');

  // Markup typed into a note is text in the list, also in a snippet.
  await search(app, '<b>');
  assert.deepEqual((await sidebar(app)).rows.map((row) => row.snippet), ['Ab 2020: <mark>&lt;b&gt;</mark>alt&lt;/b&gt;']);

  // No hit: the hits line says so and Enter opens nothing.
  await box.clear();
  await search(app, 'xyz');
  assert.deepEqual(await sidebar(app), { hits: 'Keine Treffer', rows: [] });
  await box.sendKeys(Key.ENTER);
  await app.passed();
  assert.equal(await editorText(app), 'Zeiten\nDauer: 2 h\nZeitplan lauf');

  // Blanks are no search, but the clear button shows; it empties the box and keeps the focus there.
  await (await app.driver.findElement(By.id('qClear'))).click();
  await search(app, '   ');
  const blank = await sidebar(app);
  assert.equal(blank.hits, '');
  assert.equal(blank.rows.length, 4);
  assert.equal(await shown(app, 'qClear'), true);
  await (await app.driver.findElement(By.id('qClear'))).click();
  assert.equal(await box.getAttribute('value'), '');
  assert.equal(await shown(app, 'qClear'), false);
  assert.equal(await focused(app), 'q');
});

test('a folder of 250 notes lists every one newest first, and a search and a new search over it too', async (t) => {
  const entries = Array.from({ length: 250 }, (_, i) => [`Notiz ${i}`, `Notiz ${i}\n${i % 3 ? 'Miete' : 'Strom'} ${i} €`, now - 60 * i]);
  const app = await launch(t, { prepare: notesFolder(entries) });
  const all = entries.map(([name]) => name);
  await waitFor(async () => (await titles(app)).length === all.length, 'every row');
  assert.deepEqual(await titles(app), all);
  assert.deepEqual((await sidebar(app)).rows.map((row) => row.on), all.map((_, i) => i === 0));

  // The last row, scrolled to and opened: the list is drawn again and stays where it was.
  // Rows coming into sight take their real height, which moves the end: scroll until it stays.
  const scrolled = await waitFor(() => app.call(`const done = arguments[arguments.length - 1];
    const list = document.getElementById('notes');
    list.scrollTop = list.scrollHeight;
    const top = list.scrollTop;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      done(list.scrollTop === top && top + list.clientHeight >= list.scrollHeight - 1 ? top : false);
    }));`), 'the list scrolled to its end');
  await (await app.driver.findElement(By.css('#notes .note:last-child .open'))).click();
  await waitFor(async () => (await editorText(app)).startsWith('Notiz 249\n'), 'the last note open');
  await waitFor(async () => (await sidebar(app)).rows.at(-1).on, 'the list drawn with the last row open');
  assert.equal(await app.script('return document.getElementById("notes").scrollTop'), scrolled);

  // A new search while the rows of the last one are still coming (both in one task): only the
  // new hits stay.
  await app.script(`const q = document.getElementById('q');
    for (const words of ['mie', 'strom']) {
      q.value = words;
      q.dispatchEvent(new Event('input', { bubbles: true }));
    }`);
  const hits = all.filter((_, i) => i % 3 === 0);
  await waitFor(async () => (await titles(app)).length === hits.length, 'the rows of the hits');
  await app.passed();
  assert.deepEqual(await titles(app), hits);
  assert.equal((await sidebar(app)).hits, `${hits.length} von 250 Notizen`);
});

test('a folder of 10,000 notes starts with only the rows in sight drawn, scrolls to its last row, opens it and searches', async (t) => {
  const count = 10000;
  const entries = Array.from({ length: count }, (_, i) => [`Akte ${i}`, `Akte ${i}\n${i % 7 ? 'Miete' : 'Wasser'} ${i} €`, now - 60 * i]);
  const app = await launch(t, { prepare: notesFolder(entries) });
  const drawn = () => app.script('return [...document.querySelectorAll("#notes .note .t")].map((t) => t.textContent)');
  await waitFor(async () => (await drawn())[0] === 'Akte 0', 'the newest row');
  assert.ok((await drawn()).length < 200, 'only the rows in sight and a margin are drawn');

  // A typing pause brings the new title into its row; every other row stays the element it was.
  await app.script('for (const row of document.querySelectorAll("#notes .note")) row.__title = row.querySelector(".t").textContent');
  await keys(app, Key.END, ' neu');
  await waitFor(async () => (await drawn())[0] === 'Akte 0 neu', 'the new title in its row');
  assert.deepEqual(
    await app.script('return [...document.querySelectorAll("#notes .note .t")].filter((t) => t.closest(".note").__title !== t.textContent).map((t) => t.textContent)'),
    ['Akte 0 neu'],
  );

  // Scrolled to the end as a user drags the scroll bar there, the oldest note is the last row.
  await waitFor(() => app.call(`const done = arguments[arguments.length - 1];
    const list = document.getElementById('notes');
    list.scrollTop = list.scrollHeight;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const rows = list.querySelectorAll('.note .t');
      done(list.scrollTop + list.clientHeight >= list.scrollHeight - 1 && rows[rows.length - 1]?.textContent === arguments[0]);
    }));`, `Akte ${count - 1}`), 'the last row in sight');
  const last = await app.driver.findElement(By.css('#notes .note:last-child .open'));
  assert.equal(await last.findElement(By.css('.t')).getAttribute('textContent'), `Akte ${count - 1}`);
  await last.click();
  await waitFor(async () => (await editorText(app)) === `Akte ${count - 1}\nMiete ${count - 1} €`, 'the last note open');
  await waitFor(() => app.script('return document.querySelector("#notes .note.on .t")?.textContent === arguments[0]', `Akte ${count - 1}`), 'its row marked');

  // A search narrows the list to its hits, newest first, counted over the whole folder.
  await search(app, 'wasser');
  const hits = ['Akte 0 neu', ...entries.filter((_, i) => i && i % 7 === 0).map(([name]) => name)];
  await waitFor(async () => (await sidebar(app)).hits === `${hits.length} von ${count} Notizen`, 'the hits line');
  assert.deepEqual(await titles(app), hits);
});

test('a new note from the button or Ctrl+N opens at its end, ends the search and is written', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Einkauf', 'Einkauf\n3 * 4', now - 60]]) });
  const dir = notesOf(app.folders);
  await search(app, 'einkauf');
  await (await app.driver.findElement(By.id('newBtn'))).click();
  assert.equal(await editorText(app), '# Neue Notiz\n\n');
  assert.equal(await (await app.driver.findElement(By.id('q'))).getAttribute('value'), '');
  const listed = await sidebar(app);
  assert.equal(listed.hits, '');
  assert.deepEqual(listed.rows.map(({ title, on }) => [title, on]), [['Neue Notiz', true], ['Einkauf', false]]);
  await keys(app, '5 m');
  await waitFor(() => read(join(dir, 'Neue Notiz.calc')) === '# Neue Notiz\n\n5 m', 'the new note as a file');

  await keys(app, Key.chord(Key.CONTROL, 'n'));
  await waitFor(async () => (await editorText(app)) === '# Neue Notiz\n\n', 'the second new note');
  assert.deepEqual((await sidebar(app)).rows.map((row) => row.on), [true, false, false]);
  await waitFor(() => calcFiles(dir).length === 3, 'the second new file');
});

test('deleting asks, moves the file to the trash and reopens the open note from its start', async (t) => {
  const app = await launch(t, {
    prepare: notesFolder([
      ['Eins', 'Eins\n1 + 1', now - 5],
      ['Zwei', 'Zwei', now - 10],
      ['Drei', 'Drei', now - 20],
      ['Vier', 'Vier', now - 30],
    ]),
  });
  const dir = notesOf(app.folders);
  // The store keeps the notes in the order the folder listed them.
  const loaded = (await app.settle(`window.__QUILLSUM__.invoke('list_notes', { dir: arguments[0] })`, dir)).value;

  await clickDelete(app, 'Zwei', false);
  await waitFor(() => app.script('return window.__testDialogsAsked?.length'), 'the question');
  await app.passed();
  assert.deepEqual(await titles(app), ['Eins', 'Zwei', 'Drei', 'Vier']);
  assert.equal(
    await app.script('return window.__testDialogsAsked.at(-1).args.message'),
    'Notiz „Zwei“ löschen?\n\nDie Datei wird in den Unterordner „.papierkorb“ verschoben.',
  );

  await keys(app, Key.chord(Key.CONTROL, Key.END));
  await clickDelete(app, 'Zwei');
  await waitFor(() => trashed(app.folders, 'Zwei').length === 1, 'Zwei in the trash');
  assert.equal(read(join(trashOf(app.folders), trashed(app.folders, 'Zwei')[0])), 'Zwei');
  assert.deepEqual(calcFiles(dir), ['Drei.calc', 'Eins.calc', 'Vier.calc']);
  await waitFor(async () => (await titles(app)).join() === 'Eins,Drei,Vier', 'the list without Zwei');
  assert.equal(await editorText(app), 'Eins\n1 + 1');
  await keys(app, '# ');
  assert.equal(await editorText(app), '# Eins\n1 + 1', 'the caret went back to the start');

  // The open note goes: the first note in the store's order opens, not the top row.
  await clickDelete(app, 'Eins');
  await waitFor(() => trashed(app.folders, 'Eins').length === 1, 'Eins in the trash');
  const next = loaded.find((file) => !['Eins', 'Zwei'].includes(file.name));
  await waitFor(async () => (await editorText(app)) === next.text, `${next.name} to open`);
  const rows = (await sidebar(app)).rows;
  assert.deepEqual(rows.map((row) => row.title), ['Drei', 'Vier']);
  assert.deepEqual(rows.filter((row) => row.on).map((row) => row.title), [next.name]);
});

test('deleting the only note leaves a new blank note, written at once', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Solo', 'Solo\n2 * 3', now - 60]]) });
  const dir = notesOf(app.folders);
  await clickDelete(app, 'Solo');
  await waitFor(() => trashed(app.folders, 'Solo').length === 1, 'Solo in the trash');
  await waitFor(() => read(join(dir, 'Neue Notiz.calc')) === '# Neue Notiz\n\n', 'the blank note as a file');
  assert.deepEqual(calcFiles(dir), ['Neue Notiz.calc']);
  assert.equal(await editorText(app), '# Neue Notiz\n\n');
  assert.deepEqual((await sidebar(app)).rows.map(({ title, on }) => [title, on]), [['Neue Notiz', true]]);
});

test('a failed move to the trash keeps the note in the list with its changes', async (t) => {
  const app = await launch(t, {
    prepare(folders) {
      notesFolder([['Eins', 'Eins\n1 + 1', now - 5], ['Zwei', 'Zwei', now - 10]])(folders);
      // A plain file where the trash folder belongs: the move cannot make the folder.
      writeFileSync(trashOf(folders), '');
    },
  });
  const dir = notesOf(app.folders);
  await keys(app, Key.chord(Key.CONTROL, Key.END), ' + 1');
  await clickDelete(app, 'Eins');
  await waitFor(
    () => app.script('return document.getElementById("toast").textContent.startsWith("Speichern fehlgeschlagen: ")'),
    'the failure notice',
  );
  assert.deepEqual(await titles(app), ['Eins', 'Zwei']);
  assert.equal(await editorText(app), 'Eins\n1 + 1 + 1');
  await waitFor(() => read(join(dir, 'Eins.calc')) === 'Eins\n1 + 1 + 1', 'the kept changes written');
  assert.deepEqual(calcFiles(dir), ['Eins.calc', 'Zwei.calc']);
});

test('deleting waits for the note\'s running write and its rewrite, so no write brings the file back', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Eins', 'Eins\n1 + 1', now - 5], ['Zwei', 'Zwei', now - 10]]) });
  const dir = notesOf(app.folders);
  // The page sees the first write's answer only when the test lets it: a slow write.
  await app.script(`
    const shell = window.__QUILLSUM__;
    const real = shell.invoke;
    window.__sent = [];
    shell.invoke = (command, args) => {
      window.__sent.push(command);
      const answer = real(command, args);
      if (command !== 'write_note' || window.__release) return answer;
      return new Promise((done) => { window.__release = () => done(answer); });
    };`);
  const sent = async () => (await app.script('return window.__sent')).filter((c) => /note$/.test(c));
  await keys(app, Key.chord(Key.CONTROL, Key.END), ' a');
  await waitFor(() => app.script('return Boolean(window.__release)'), 'the held write');
  await keys(app, ' b');
  await clickDelete(app, 'Eins');
  await waitFor(() => app.script('return window.__testDialogsAsked?.length'), 'the question');
  await app.passed(800);
  assert.deepEqual(await sent(), ['write_note'], 'nothing is moved while the write runs');
  await app.script('window.__release()');
  await waitFor(() => trashed(app.folders, 'Eins').length === 1, 'Eins in the trash');
  assert.deepEqual(await sent(), ['write_note', 'write_note', 'delete_note']);
  assert.equal(read(join(trashOf(app.folders), trashed(app.folders, 'Eins')[0])), 'Eins\n1 + 1 a b');
  // No later save run writes the note back.
  await app.passed(1500);
  assert.deepEqual(calcFiles(dir), ['Zwei.calc']);
  assert.deepEqual(await titles(app), ['Zwei']);
});
