// Notes and settings as real files: the first start's demo notes, loading, the debounced save,
// renaming by the first line, and the writes of the close sequence.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { convertText } from '../../src/engine/index.js';
import { DEMO } from '../../src/texts/demo.js';
import { launch, waitFor } from './harness.js';
import { calcFiles, editorText, firstSaveRun, notesFolder, notesOf, notice, read, settingsPath } from './notes-fixture.js';

const settingsText = (record) => JSON.stringify(record, null, 2);
const cell = (app, index) => app.script(`return document.querySelector('#res [data-i="${index}"]').textContent`);

// Focuses the editor, presses Ctrl with `ctrlKey`, then types `text` as real key events.
async function typeIntoEditor(app, ctrlKey, text = '') {
  await app.driver.findElement(By.id('ed')).click();
  let actions = app.driver.actions().keyDown(Key.CONTROL).sendKeys(ctrlKey).keyUp(Key.CONTROL);
  if (text) actions = actions.sendKeys(text);
  await actions.perform();
}

const FIRST_FILES = {
  de: ['Linie 3 – Taktung Frühschicht', 'Line 3 – Cycle time, early shift'],
  en: ['Line 3 – Cycle time, early shift', 'Linie 3 – Taktung Frühschicht'],
};

for (const lang of ['de', 'en']) {
  test(`a first start in a ${lang} system writes both demo notes and the settings`, async (t) => {
    const app = await launch(t, { lang });
    assert.equal(await app.script('return navigator.language'), lang === 'de' ? 'de-DE' : 'en-GB');
    const dir = notesOf(app.folders);
    const [open, other] = FIRST_FILES[lang];
    const otherLang = lang === 'de' ? 'en' : 'de';
    await firstSaveRun(app);
    assert.deepEqual(calcFiles(dir), [`${FIRST_FILES.de[1]}.calc`, `${FIRST_FILES.de[0]}.calc`]);
    assert.equal(read(join(dir, `${open}.calc`)), DEMO[lang]);
    assert.equal(read(join(dir, `${other}.calc`)), convertText(DEMO[otherLang], otherLang, lang));
    assert.equal(
      read(settingsPath(app.folders)),
      settingsText({ dec: 'auto', theme: 'auto', lang, rates: null, notesDir: dir, activeFile: open }),
    );
    assert.equal(await editorText(app), DEMO[lang]);
    const expected = lang === 'de' ? ['489,00 €', '581,91 €', '0,86 €', '1.066,40 €'] : ['489.00 €', '581.91 €', '0.86 €', '1,066.40 €'];
    assert.deepEqual(await Promise.all([35, 36, 39, 40].map((i) => cell(app, i))), expected);
  });
}

test('broken or out-of-set settings give the defaults without a notice', async (t) => {
  for (const stored of ['{', 'null', '{"dec":"99","theme":"xx","lang":7,"notesDir":""}']) {
    const app = await launch(t, {
      prepare(folders) {
        mkdirSync(dirname(settingsPath(folders)), { recursive: true });
        writeFileSync(settingsPath(folders), stored);
      },
    });
    assert.equal(await app.script('return document.documentElement.hasAttribute("data-theme")'), false, stored);
    assert.equal(await app.script('return document.getElementById("dec").value'), 'auto', stored);
    assert.equal(await notice(app), '', stored);
    await firstSaveRun(app);
    assert.deepEqual(
      JSON.parse(read(settingsPath(app.folders))),
      { dec: 'auto', theme: 'auto', lang: 'de', rates: null, notesDir: notesOf(app.folders), activeFile: FIRST_FILES.de[0] },
      stored,
    );
  }
});

test('the stored open note opens, else the newest', async (t) => {
  const now = Date.now() / 1000;
  const folder = notesFolder([['Alt', 'Alt\n1 + 1', now - 3600], ['Neu', 'Neu\n2 + 2', now - 60], ['Mitte', 'Mitte', now - 600]]);
  const newest = await launch(t, { prepare: folder });
  assert.equal(await editorText(newest), 'Neu\n2 + 2');
  assert.equal(await cell(newest, 1), '4');

  const stored = await launch(t, {
    prepare(folders) {
      folder(folders);
      mkdirSync(dirname(settingsPath(folders)), { recursive: true });
      writeFileSync(settingsPath(folders), settingsText({ activeFile: 'Alt', notesDir: notesOf(folders) }));
    },
  });
  assert.equal(await editorText(stored), 'Alt\n1 + 1');
});

test('an edit is written 600 ms after the last key, and a new first line renames the file', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Einkauf', 'Einkauf\n3 * 4']]) });
  const dir = notesOf(app.folders);
  await waitFor(() => read(settingsPath(app.folders))?.includes('"activeFile": "Einkauf"'), 'the first save run');
  // Key presses and note writes on the page's own clock.
  await app.script(`
    window.__times = [];
    addEventListener('keydown', () => __times.push(['key', performance.now()]), true);
    const shell = window.__QUILLSUM__;
    const invoke = shell.invoke;
    shell.invoke = (command, args) => {
      if (command === 'write_note') __times.push(['write', performance.now()]);
      return invoke(command, args);
    };`);
  await typeIntoEditor(app, Key.HOME, 'Neuer ');
  await waitFor(() => existsSync(join(dir, 'Neuer Einkauf.calc')), 'the renamed file');
  assert.equal(read(join(dir, 'Neuer Einkauf.calc')), 'Neuer Einkauf\n3 * 4');
  // The host writes the new name first and removes the old one after it.
  await waitFor(() => calcFiles(dir).join() === 'Neuer Einkauf.calc', 'the old file gone');
  await waitFor(() => read(settingsPath(app.folders))?.includes('"activeFile": "Neuer Einkauf"'), 'the new activeFile');
  // No write goes out sooner than 600 ms after the key before it.
  let lastKey = null;
  const pauses = [];
  for (const [kind, at] of await app.script('return window.__times')) {
    if (kind === 'key') lastKey = at;
    else pauses.push(at - lastKey);
  }
  assert.ok(pauses.length >= 1 && pauses.every((pause) => pause >= 599), JSON.stringify(pauses));
});

test('Ctrl+N opens a new note that is written as a file', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['A', 'A']]) });
  await typeIntoEditor(app, 'n');
  await waitFor(async () => (await editorText(app)) === '# Neue Notiz\n\n', 'the new note');
  await waitFor(() => existsSync(join(notesOf(app.folders), 'Neue Notiz.calc')), 'the new file');
  assert.equal(read(join(notesOf(app.folders), 'Neue Notiz.calc')), '# Neue Notiz\n\n');
});

test('closing writes a change made just before and ends with 0', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Liste', 'Liste\n']]) });
  await typeIntoEditor(app, Key.END, '5 kg');
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.equal(read(join(notesOf(app.folders), 'Liste.calc')), 'Liste\n5 kg');
});

test('a close whose write fails asks; after No, the next close saves what was typed since', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Liste', 'Liste\n']]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  // The folder goes away and a plain file takes its place: every write fails from now on.
  renameSync(dir, `${dir}.weg`);
  writeFileSync(dir, 'kein Ordner');
  await typeIntoEditor(app, Key.END, '5 kg');
  await app.script('window.__testDialogs = [false]');
  await app.requestClose();
  await waitFor(() => app.script('return (window.__testDialogsAsked ?? []).length'), 'the question');
  const [asked] = await app.script('return window.__testDialogsAsked');
  assert.equal(asked.args.message, 'Einige Änderungen konnten nicht gespeichert werden. Trotzdem schließen und diese Änderungen verwerfen?');
  await app.passed();
  assert.equal(app.hasEnded(), false);
  assert.match(await notice(app), /^Speichern fehlgeschlagen: /);
  assert.equal(await editorText(app), 'Liste\n5 kg');

  // The folder comes back; what is typed after it and what failed before are written at the
  // next close, and the program ends only then.
  rmSync(dir);
  renameSync(`${dir}.weg`, dir);
  await typeIntoEditor(app, Key.END, ' + 1 kg');
  assert.equal(app.hasEnded(), false);
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.equal(read(join(dir, 'Liste.calc')), 'Liste\n5 kg + 1 kg');
});

test('while writes fail the status line says so and they are retried until they go through', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Liste', 'Liste\n']]) });
  const dir = notesOf(app.folders);
  await firstSaveRun(app);
  const status = () => app.script(`const el = document.getElementById('statusText');
    return [el.textContent, el.parentElement.classList.contains('unsaved'), getComputedStyle(el).color];`);
  const [saved, savedMarked, savedColour] = await status();
  assert.deepEqual([saved, savedMarked], [`Gespeichert in ${dir}`, false]);

  renameSync(dir, `${dir}.weg`);
  writeFileSync(dir, 'kein Ordner');
  await typeIntoEditor(app, Key.END, '5 kg');
  const [failing, marked, colour] = await waitFor(async () => {
    const shown = await status();
    return shown[1] && shown;
  }, 'the status line to say the note is not saved');
  assert.match(failing, /^Nicht gespeichert – neuer Versuch in wenigen Sekunden: .*\(os error 20\)$/);
  assert.equal(marked, true);
  assert.notEqual(colour, savedColour, 'in the error colour');

  // No key is pressed from here on: the retries alone write the note once the folder is back.
  rmSync(dir);
  renameSync(`${dir}.weg`, dir);
  await waitFor(() => read(join(dir, 'Liste.calc')) === 'Liste\n5 kg', 'a retry to write the note', 30000);
  await waitFor(async () => !(await status())[1], 'the status line back to normal');
  assert.equal((await status())[0], `Gespeichert in ${dir}`);
  assert.equal(await notice(app), 'Alle Änderungen sind jetzt gespeichert');
});

test('note text holding markup shows literally everywhere', async (t) => {
  const hostile = '<img src=x onerror="window.__pwned=1">\n</div><script>window.__pwned=2</script> 1 + 1';
  const app = await launch(t, { prepare: notesFolder([['Markup', hostile]]) });
  assert.equal(await editorText(app), hostile);
  const found = await app.script(`return {
    pwned: window.__pwned ?? null,
    elements: document.querySelectorAll('#ed img, #ed script, #notes img, #notes script, #res img').length,
    title: document.querySelector('#notes .note .t').textContent,
  }`);
  assert.deepEqual(found, { pwned: null, elements: 0, title: '<img src=x onerror="window.__pwned=1">' });
});
