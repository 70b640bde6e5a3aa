// Settings and folders that are not what they seem: a settings folder that cannot be made, a
// notes folder written relative to the home folder or not at all absolute, a notes folder that
// cannot be listed, and a settings file kept as a link.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, lstatSync, mkdirSync, readFileSync, readdirSync, readlinkSync, symlinkSync, writeFileSync } from 'node:fs';
import { By, Key } from 'selenium-webdriver';
import { join } from 'node:path';
import { test } from 'node:test';
import { DEMO } from '../../src/texts/demo.js';
import { launch, waitFor } from './harness.js';
import { editorText, firstSaveRun, keys, notesOf, notice, read, settingsPath } from './notes-fixture.js';

const BLOCKER = 'a plain file where the settings folder belongs';

test('when the settings cannot be loaded nothing is written', async (t) => {
  const app = await launch(t, {
    lang: 'en',
    prepare(folders) {
      mkdirSync(folders.config, { recursive: true });
      writeFileSync(join(folders.config, 'com.quillsum.desktop'), BLOCKER);
    },
  });
  assert.match(await notice(app), /^Speichern fehlgeschlagen: ./);
  assert.equal(await editorText(app), DEMO.de);

  // Any later notice would be a write tried and failed: count them past the first save run.
  await app.script(`window.__notices = 0;
    new MutationObserver(() => window.__notices++)
      .observe(document.getElementById('toast'), { childList: true, characterData: true });`);
  await app.passed(1500);
  assert.equal(await app.script('return window.__notices'), 0);
  const notesDir = notesOf(app.folders);
  assert.equal(existsSync(notesDir), false);
  assert.equal(readFileSync(join(app.folders.config, 'com.quillsum.desktop'), 'utf8'), BLOCKER);

  // The unwritten demo notes make every close ask; No keeps the window, Yes ends it.
  await app.script('window.__testDialogs = [false, true]');
  await app.requestClose();
  const asked = () => app.script('return (window.__testDialogsAsked ?? []).length');
  await waitFor(asked, 'the question');
  await app.passed();
  assert.equal(app.hasEnded(), false);
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
  assert.equal(existsSync(notesDir), false);
});

const writeSettings = (folders, record) => {
  mkdirSync(join(folders.config, 'com.quillsum.desktop'), { recursive: true });
  writeFileSync(settingsPath(folders), JSON.stringify(record, null, 2));
};
const stored = (app) => JSON.parse(read(settingsPath(app.folders)));

test('"~/Notizen" is the folder in the home folder; the settings keep the text as written', async (t) => {
  const app = await launch(t, {
    prepare(folders) {
      writeSettings(folders, { lang: 'de', notesDir: '~/Notizen' });
      mkdirSync(join(folders.home, 'Notizen'));
      writeFileSync(join(folders.home, 'Notizen', 'Plan.calc'), 'Plan\n');
    },
  });
  const dir = join(app.folders.home, 'Notizen');
  assert.equal(await editorText(app), 'Plan\n');
  assert.equal(await notice(app), '');
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, Key.chord(Key.CONTROL, Key.END), '2 m');
  await waitFor(() => read(join(dir, 'Plan.calc')) === 'Plan\n2 m', 'the note written in ~/Notizen');
  assert.equal(stored(app).notesDir, '~/Notizen');
  assert.equal(await app.script('return document.getElementById("statusText").textContent'), `Gespeichert in ${dir}`);
});

test('a notes folder that is not absolute counts as missing: the default one, with a notice', async (t) => {
  const app = await launch(t, { prepare: (folders) => writeSettings(folders, { lang: 'de', notesDir: 'notizen' }) });
  const dir = notesOf(app.folders);
  assert.equal(await notice(app), `Der Notizordner „notizen“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ${dir}`);
  await firstSaveRun(app);
  assert.equal(await editorText(app), DEMO.de);
  assert.equal(read(join(dir, 'Linie 3 – Taktung Frühschicht.calc')), DEMO.de);
  assert.equal(stored(app).notesDir, 'notizen', 'kept until the user chooses another folder');
  assert.equal(existsSync(join(app.folders.home, 'notizen')), false);
});

// The system would end the path at the NUL and name the folder "…/Quillsum" under every note name.
test('a notes folder with a NUL in the settings counts as not a full path; a close still ends', async (t) => {
  const app = await launch(t, {
    prepare(folders) {
      writeSettings(folders, { lang: 'de', notesDir: `${notesOf(folders)}\u0000x` });
      mkdirSync(notesOf(folders), { recursive: true });
    },
  });
  const dir = notesOf(app.folders);
  assert.equal(await notice(app), `Der Notizordner „${dir}␀x“ aus den Einstellungen ist kein vollständiger Pfad – verwendet wird ${dir}`);
  await firstSaveRun(app);
  assert.equal(read(join(dir, 'Linie 3 – Taktung Frühschicht.calc')), DEMO.de);
  assert.equal(stored(app).notesDir, `${dir}\u0000x`, 'kept until the user chooses another folder');
  await app.requestClose();
  assert.equal(await app.exitStatus(), 0);
});

// Root reads every folder; the program runs without that right here, as a user does.
const ordinaryRights = ['setpriv', '--inh-caps=-dac_override,-dac_read_search', '--bounding-set=-dac_override,-dac_read_search', '--'];

test('a notes folder that cannot be listed gets nothing written; the notes wait for a folder', async (t) => {
  const app = await launch(t, {
    wrapper: ordinaryRights,
    prepare(folders) {
      writeSettings(folders, { lang: 'de', notesDir: notesOf(folders) });
      mkdirSync(notesOf(folders), { recursive: true });
      chmodSync(notesOf(folders), 0o300);
    },
  });
  const locked = notesOf(app.folders);
  assert.equal(await notice(app), 'Speichern fehlgeschlagen: Keine Berechtigung (os error 13)');
  assert.equal(await editorText(app), DEMO.de);
  const status = await app.script(`const el = document.getElementById('statusText');
    return [el.textContent, el.parentElement.classList.contains('unsaved')];`);
  assert.deepEqual(status, ['Nicht gespeichert – der Notizordner ist nicht lesbar; wähle im Dateimenü einen Ordner', true]);
  await app.driver.findElement(By.id('ed')).click();
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, '7 kg');

  // The folder choice takes the notes in memory, typing included.
  const chosen = join(app.folders.home, 'Neu');
  await app.script('window.__testDialogs = [arguments[0]]', chosen);
  await app.driver.findElement(By.id('fileBtn')).click();
  await app.driver.findElement(By.css('#fileMenu [data-act="folder"]')).click();
  await waitFor(() => read(join(chosen, 'Linie 3 – Taktung Frühschicht.calc'))?.endsWith('\n7 kg'), 'the notes in the chosen folder');
  await waitFor(() => stored(app).notesDir === chosen, 'the settings naming the chosen folder');
  chmodSync(locked, 0o700);
  assert.deepEqual(readdirSync(locked), [], 'nothing was written into the unreadable folder');
});

test('a settings file kept as a link is written through it; the link stays', async (t) => {
  const app = await launch(t, {
    prepare(folders) {
      const repo = join(folders.home, 'dotfiles');
      mkdirSync(repo);
      writeFileSync(join(repo, 'quillsum.json'), JSON.stringify({ lang: 'de', theme: 'dark' }));
      mkdirSync(join(folders.config, 'com.quillsum.desktop'), { recursive: true });
      symlinkSync('../../dotfiles/quillsum.json', settingsPath(folders));
    },
  });
  assert.equal(await app.script('return document.documentElement.dataset.theme'), 'dark');
  await firstSaveRun(app);
  const link = settingsPath(app.folders);
  assert.ok(lstatSync(link).isSymbolicLink());
  assert.equal(readlinkSync(link), '../../dotfiles/quillsum.json');
  const target = JSON.parse(readFileSync(join(app.folders.home, 'dotfiles', 'quillsum.json'), 'utf8'));
  assert.equal(target.theme, 'dark');
  assert.equal(target.activeFile, 'Linie 3 – Taktung Frühschicht');
  assert.deepEqual(readdirSync(join(app.folders.home, 'dotfiles')), ['quillsum.json']);
});
