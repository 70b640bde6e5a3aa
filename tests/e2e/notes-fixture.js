// The notes folder and settings file of a test home, and the editor, the note list and the notice
// as the page shows them.
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import { python, waitFor } from './harness.js';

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

// The sheet draws only the lines in sight: this scrolls the desk through the note from its top as a
// user would, half a screen at a time, and answers what `pick(line, cell)` gives for every line
// (by the cell's line number) while it is drawn, and the page-break marks seen (label and top),
// with anything found wrong in the two columns on the way: a gap in one column without its twin of the same height in the other, a line whose
// cell is not as high as it. The desk is scrolled back where it was.
const walkSheet = (pick) => `const done = arguments[arguments.length - 1];
  const doc = document.getElementById('doc');
  const ed = document.getElementById('ed');
  const res = document.getElementById('res');
  const frame = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  const pick = ${pick};
  (async () => {
    const from = doc.scrollTop;
    doc.scrollTop = 0;
    await frame();
    const lines = [];
    const faults = [];
    const marks = new Map();
    for (;;) {
      for (const mark of document.querySelectorAll('#page > .pbreak')) marks.set(mark.textContent, parseFloat(mark.style.top).toFixed(2));
      const a = [...ed.children];
      const b = [...res.children];
      if (a.length !== b.length) faults.push('columns of ' + a.length + ' and ' + b.length + ' children');
      a.forEach((line, k) => {
        const cell = b[k];
        if (!cell) return;
        const gap = line.classList.contains('gap');
        if (gap !== cell.classList.contains('gap') || (gap && line.style.height !== cell.style.height)) {
          faults.push('child ' + k + ' is a gap in one column only or of another height');
        } else if (!gap) {
          if (cell.style.height !== line.offsetHeight + 'px') faults.push('line ' + cell.dataset.i + ' is ' + line.offsetHeight + ' px high, its cell ' + cell.style.height);
          lines[Number(cell.dataset.i)] ??= pick(line, cell);
        }
      });
      if (doc.scrollTop + doc.clientHeight >= doc.scrollHeight - 1) break;
      doc.scrollTop += Math.max(doc.clientHeight / 2, 50);
      await frame();
    }
    for (let i = 0; i < lines.length; i++) if (!(i in lines)) faults.push('line ' + i + ' never drawn');
    doc.scrollTop = from;
    await frame();
    done({ lines, faults, marks: [...marks] });
  })().catch((error) => done({ error: String(error) }));`;

// What `pick(line, cell)` (a function's source, run in the page) gives for each line of the sheet.
export async function sheetLines(app, pick) {
  const seen = await app.call(walkSheet(pick));
  if (seen.error) throw new Error(seen.error);
  return seen;
}

// The drawn lines wholly in sight on the desk, in order, each with its line number: what a click
// puts the caret into.
export const linesInSight = (app) =>
  app.script(`const desk = document.getElementById('doc').getBoundingClientRect();
    const page = document.getElementById('page');
    // Boxes in the desk's pixels: the web view may report those inside the zoomed sheet unzoomed.
    const z = Number(page.style.getPropertyValue('--z')) || 1;
    const scale = z * page.offsetHeight / page.getBoundingClientRect().height;
    const cells = [...document.querySelectorAll('#res > [data-i]')];
    return [...document.querySelectorAll('#ed > .ln')]
      .map((el, k) => ({ el, i: Number(cells[k].dataset.i), box: el.getBoundingClientRect() }))
      .filter(({ box }) => box.top * scale > desk.top + 30 && box.bottom * scale < desk.bottom - 30)
      .map(({ el, i }) => ({ el, i }));`);

// The text on the display's clipboard, as another program would paste it.
const READ_CLIPBOARD = `import gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
import sys
sys.stdout.write(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or "")`;
export const clipboard = async (app) =>
  (await promisify(execFile)(python, ['-c', READ_CLIPBOARD], { env: app.env })).stdout;

export async function editorText(app) {
  const { lines } = await sheetLines(app, '(line) => line.textContent');
  return lines.join('\n');
}

// The list draws only the rows in sight: these scroll through it from its top as a user would,
// half a screen at a time, taking each row as it comes into sight, until `found` (given the rows
// so far, in order) answers something. Scrolled to the end, they answer `atEnd`.
const walkRows = (found, atEnd) => `const done = arguments[arguments.length - 1];
  const args = arguments;
  const list = document.getElementById('notes');
  const frame = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
  (async () => {
    const from = list.scrollTop;
    list.scrollTop = 0;
    await frame();
    const seen = new Set();
    const rows = [];
    for (;;) {
      for (const row of list.querySelectorAll('.note')) {
        if (!seen.has(row)) {
          seen.add(row);
          rows.push(row);
        }
      }
      const answer = (${found})(rows);
      if (answer !== undefined) return done(answer);
      if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1) break;
      list.scrollTop += Math.max(list.clientHeight / 2, 50);
      await frame();
    }
    done(await (${atEnd})(rows, from));
  })().catch((error) => done({ error: String(error) }));`;

const answered = (answer) => {
  if (answer?.error) throw new Error(answer.error);
  return answer;
};

// Every row of the list, top to bottom, as `pick(row)` (page code) records it; the list is
// scrolled back where it was.
export const everyRow = async (app, pick) =>
  answered(await app.call(walkRows('() => undefined', `async (rows, from) => {
    const records = rows.map(${pick});
    list.scrollTop = from;
    await frame();
    return records;
  }`)));

// The first row (`.note` element) for which `test(row)` (page code) holds, scrolled into sight;
// null when none does.
export const findRow = async (app, test, ...args) =>
  answered(await app.call(walkRows(`(rows) => {
    const row = rows.find(${test});
    if (!row) return undefined;
    row.scrollIntoView({ block: 'nearest' });
    return row;
  }`, '() => null'), ...args));

export const titles = (app) => everyRow(app, '(row) => row.querySelector(".t").textContent');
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
  const titled = "(row) => row.querySelector('.t').textContent === args[0]";
  const named = `(row) => (${titled})(row) && (row.querySelector('.f')?.textContent ?? args[0] + '.calc') === args[1]`;
  await retryRow(async () => {
    const row = (await findRow(app, named, title, file)) ?? (await findRow(app, titled, title));
    if (!row) return false;
    await row.findElement(By.css('.open')).click();
    return app.script('return document.querySelector("#notes .note.on .t")?.textContent === arguments[0]', title);
  }, `the row of ${title}`);
}
