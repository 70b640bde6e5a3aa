// The notes folder and settings file of a test home, and the editor, the note list and the notice
// as the page shows them.
import { existsSync, mkdirSync, readdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { waitFor } from './harness.js';

export const notesOf = (folders) => join(folders.documents, 'Quillsum');
export const settingsPath = (folders) => join(folders.config, 'com.quillsum.desktop', 'settings.json');
export const read = (path) => (existsSync(path) ? readFileSync(path, 'utf8') : null);
export const calcFiles = (dir) => readdirSync(dir).filter((name) => name.endsWith('.calc')).sort();

// A `prepare` step laying down note files: [name, text, modified in seconds since 1970 (optional)].
export function notesFolder(entries) {
  return (folders) => {
    const dir = notesOf(folders);
    mkdirSync(dir, { recursive: true });
    for (const [name, text, seconds] of entries) {
      writeFileSync(join(dir, `${name}.calc`), text);
      if (seconds) utimesSync(join(dir, `${name}.calc`), seconds, seconds);
    }
  };
}

export const editorText = (app) =>
  app.script('return [...document.querySelectorAll("#ed > .ln")].map((l) => l.textContent).join("\\n")');
export const titles = (app) => app.script('return [...document.querySelectorAll("#notes .note .t")].map((t) => t.textContent)');
export const notice = (app) => app.script('return document.getElementById("toast").textContent');

// Types into the editor, each piece in a call of its own: the driver lets a chord's modifiers go
// only at a call's end.
export async function keys(app, ...pieces) {
  const ed = await app.driver.findElement(By.id('ed'));
  for (const piece of pieces) await ed.sendKeys(piece);
}

// The settings naming the open note are on disk: the first save run after the start is done.
export const firstSaveRun = (app) =>
  waitFor(() => read(settingsPath(app.folders))?.includes('activeFile'), 'the first save run');

// One note file in the notes folder, so it opens at start.
export const withNote = (name, text) => notesFolder([[name, text]]);

// Runs `step` until it gives a truthy value. The list is drawn again on every poll and shortly
// after typing, so a row found a moment ago may be gone by the click: find it again and retry.
export const retryRow = (step, what) =>
  waitFor(async () => {
    try {
      return await step();
    } catch (error) {
      if (!['StaleElementReferenceError', 'ElementNotInteractableError'].includes(error.name)) throw error;
      return false;
    }
  }, what);

// Opens the note whose row shows `title`; where rows share it, the one whose file is `file`
// (a row without a file name line counts as "{title}.calc"), else the first.
export async function openByTitle(app, title, file) {
  const find = `const [title, file] = arguments;
    const rows = [...document.querySelectorAll('#notes .note .open')]
      .filter((row) => row.querySelector('.t').textContent === title);
    return rows.find((row) => (row.querySelector('.f')?.textContent ?? title + '.calc') === file) ?? rows[0] ?? null`;
  await retryRow(async () => {
    const row = await app.script(find, title, file);
    if (!row) return false;
    await row.click();
    return app.script('return document.querySelector("#notes .note.on .t")?.textContent === arguments[0]', title);
  }, `the row of ${title}`);
}
