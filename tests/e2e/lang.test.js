// The language switch in the real program: the question, the notes rewritten (or kept) and
// written, the interface texts, the flags, the help drawer and the page's language.
import assert from 'node:assert/strict';
import { watch } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { I18N } from '../../src/texts/texts.js';
import { launch, waitFor } from './harness.js';
import { editorText, firstSaveRun, notesFolder, notesOf, notice, read, settingsPath, titles } from './notes-fixture.js';

const now = Date.now() / 1000;
const GERMAN = [
  ['Angebot', 'Angebot\nArbeitszeit 2,5 h * 68 €/h\nVentilblock 1.240 €\nSumme', now - 60],
  ['Einkauf', 'Einkauf\n3 * 2,5 kg\n1.200 m in km', now - 600],
  ['Notiz', 'Notiz ohne Rechnung\nStand 20.12.2025', now - 6000],
];
const ENGLISH = {
  Angebot: 'Angebot\nArbeitszeit 2.5 h * 68 €/h\nVentilblock 1,240 €\nSumme',
  Einkauf: 'Einkauf\n3 * 2.5 kg\n1,200 m in km',
  Notiz: 'Notiz ohne Rechnung\nStand 20.12.2025',
};

const fileOf = (app, name) => read(join(notesOf(app.folders), `${name}.calc`));
const cells = (app) => app.script('return [...document.querySelectorAll("#res > [data-i]")].map((c) => c.textContent)');
const asked = (app) => app.script('return (window.__testDialogsAsked ?? []).map((q) => q.args.message)');
// The buttons the question showed and the one Enter answers.
const buttons = (app) => app.script('return (window.__testDialogsAsked ?? []).map(({ args }) => [args.yes, args.no, args.default])');
const storedLang = (app) => JSON.parse(read(settingsPath(app.folders)) ?? '{}').lang;

// The page's language as a user and assistive tools see it.
const shown = (app) => app.script(`
  const flag = (lang) => {
    const button = document.querySelector('#langSw [data-lang="' + lang + '"]');
    return [button.classList.contains('on'), button.getAttribute('aria-pressed')];
  };
  return {
    lang: document.documentElement.lang,
    help: document.querySelector('#helpBtn [data-i]').textContent,
    search: document.getElementById('q').placeholder,
    flagTitle: document.querySelector('#langSw [data-lang="en"]').title,
    rates: document.getElementById('ratesDate').textContent,
    status: document.getElementById('statusText').textContent,
    de: flag('de'),
    en: flag('en'),
  };
`);

const SHOWN = {
  de: { lang: 'de', help: 'Hilfe', search: I18N.de.searchPh, flagTitle: 'Englisch', rates: 'noch nie', de: [true, 'true'], en: [false, 'false'] },
  en: { lang: 'en', help: 'Help', search: I18N.en.searchPh, flagTitle: 'English', rates: 'never', de: [false, 'false'], en: [true, 'true'] },
};

async function expectShown(app, lang) {
  const { status, ...rest } = await shown(app);
  assert.deepEqual(rest, SHOWN[lang]);
  assert.equal(status, I18N[lang].statusFolder.replace('{0}', notesOf(app.folders)));
}

// The help drawer's headings, the overview's rows and the privacy text, as shown.
const helpShown = (app) => app.script(`
  const body = document.getElementById('helpBody');
  return {
    title: body.querySelector('h2').textContent,
    heads: [...body.querySelectorAll('h3')].map((h) => h.textContent),
    keys: [...body.querySelectorAll('kbd')].map((k) => k.textContent).slice(0, 2),
    rows: Object.fromEntries([...body.querySelectorAll('.units > *')].map((r) => [r.children[0].textContent, r.children[1].textContent])),
    privacy: body.querySelector('h3:last-of-type + p').textContent,
  };
`);

async function clickFlag(app, lang, answer) {
  await app.script('window.__testDialogs = [arguments[0]]', answer);
  await app.driver.findElement(By.css(`#langSw [data-lang="${lang}"]`)).click();
}

async function switched(app, lang) {
  const text = I18N[lang].langSet;
  await waitFor(async () => (await notice(app)) === text, `the notice "${text}"`);
}

test('switching to English with Yes rewrites every note\'s numbers and writes them at once', async (t) => {
  const app = await launch(t, { prepare: notesFolder(GERMAN) });
  await firstSaveRun(app);
  await expectShown(app, 'de');
  const order = await titles(app);

  // The flag of the language in use does nothing.
  await clickFlag(app, 'de', true);
  await app.passed();
  assert.deepEqual(await asked(app), []);
  assert.equal(await notice(app), '');

  // Which notes' writes went out before the notice showed: the switch's own save run, not the
  // one that would follow 600 ms later.
  const changed = new Set();
  const watcher = watch(notesOf(app.folders), (event, name) => changed.add(name));
  t.after(() => watcher.close());
  await app.script(`const box = document.getElementById('toast');
    const shell = window.__QUILLSUM__;
    const invoke = shell.invoke;
    window.__written = [];
    shell.invoke = (command, args) => {
      if (command === 'write_note') window.__written.push(args.oldName);
      return invoke(command, args);
    };
    new MutationObserver(() => { window.__writtenAtNotice ??= [...window.__written]; }).observe(box, { childList: true });`);
  await clickFlag(app, 'en', true);
  await switched(app, 'en');
  assert.deepEqual(await asked(app), [I18N.en.convAsk]);
  // The buttons its text names; Enter converts, which keeps every result as it was.
  assert.deepEqual(await buttons(app), [['OK', 'Cancel', 'yes']]);
  for (const [name, text] of Object.entries(ENGLISH)) {
    await waitFor(() => fileOf(app, name) === text, `${name} in English notation`);
  }
  assert.deepEqual((await app.script('return window.__writtenAtNotice')).sort(), ['Angebot', 'Einkauf']);
  assert.equal(changed.has('Notiz.calc'), false);
  await waitFor(() => storedLang(app) === 'en', 'the settings with the new language');
  assert.equal(await editorText(app), ENGLISH.Angebot);
  assert.deepEqual(await cells(app), ['', '170.00 €', '1,240.00 €', '1,410.00 €']);
  assert.deepEqual(await titles(app), order);
  await expectShown(app, 'en');
});

test('switching with No keeps every note, yet the interface and the reading of numbers switch', async (t) => {
  const app = await launch(t, { prepare: notesFolder(GERMAN) });
  await firstSaveRun(app);
  await app.driver.findElement(By.id('ed')).click();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
  await app.driver.actions().sendKeys(Key.ENTER, '1,5 * 2').perform();
  const typed = `${GERMAN[0][1]}\n1,5 * 2`;
  await waitFor(async () => (await editorText(app)) === typed, 'the typed line');
  assert.equal((await cells(app)).at(-1), '3');
  assert.equal(await app.script('return document.getElementById("undoBtn").classList.contains("dim")'), false);

  await clickFlag(app, 'en', false);
  await switched(app, 'en');
  await waitFor(() => storedLang(app) === 'en', 'the settings with the new language');
  await waitFor(() => fileOf(app, 'Angebot') === typed, 'the typed line written');
  for (const [name, text] of GERMAN) if (name !== 'Angebot') assert.equal(fileOf(app, name), text, name);
  assert.equal(await editorText(app), typed);
  // Read in English, "1,5" is no decimal number any more.
  assert.equal((await cells(app)).at(-1), `⚠ ${I18N.en.eUnexpected.replace('{0}', ',')}`);
  await expectShown(app, 'en');

  // The history starts afresh: there is nothing to undo.
  assert.equal(await app.script('return document.getElementById("undoBtn").classList.contains("dim")'), true);
  await app.driver.findElement(By.id('ed')).click();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('z').keyUp(Key.CONTROL).perform();
  await app.passed();
  assert.equal(await editorText(app), typed);
});

test('the help drawer and the page language follow the switch in both directions', async (t) => {
  const app = await launch(t, { lang: 'en', prepare: notesFolder([['Quote', 'Quote\nLabour 2.5 h * 68 €/h\nround(2.567, 2)']]) });
  await firstSaveRun(app);
  await expectShown(app, 'en');
  await app.driver.findElement(By.id('helpBtn')).click();
  const dir = notesOf(app.folders);
  const { rows: englishRows, ...english } = await helpShown(app);
  assert.deepEqual(english, {
    title: 'How Quillsum works',
    heads: ['Calculating', 'Currencies', 'Lists', 'Search & results', 'Units', 'Privacy'],
    keys: ['Ctrl', 'Enter'],
    privacy: I18N.en.privacyApp.replace('{0}', dir),
  });
  assert.equal(englishRows.Pieces, 'pcs');
  assert.equal(englishRows.Temperature, 'K, °C, °F');
  assert.equal(englishRows.Combined, 'm², mm³, km/h, m/s², pcs/h, €/pcs, l/min, N/mm², 1/min …');

  await clickFlag(app, 'de', true);
  await switched(app, 'de');
  assert.deepEqual(await asked(app), [I18N.de.convAsk]);
  assert.deepEqual(await buttons(app), [['OK', 'Abbrechen', 'yes']]);
  await waitFor(() => fileOf(app, 'Quote') === 'Quote\nLabour 2,5 h * 68 €/h\nround(2,567; 2)', 'the note in German notation');
  await expectShown(app, 'de');
  const german = await helpShown(app);
  assert.equal(german.title, 'So funktioniert Quillsum');
  assert.deepEqual(german.heads, ['Rechnen', 'Währungen', 'Listen', 'Suchen & Ergebnisse', 'Einheiten', 'Datenschutz']);
  assert.deepEqual(german.keys, ['Strg', 'Enter']);
  assert.equal(german.rows['Stück'], 'Stk');
  assert.equal(german.rows.Kombiniert, 'm², mm³, km/h, m/s², Stk/h, €/Stk, l/min, N/mm², 1/min …');
  assert.equal(german.privacy, I18N.de.privacyApp.replace('{0}', dir));
  assert.equal(Object.keys(german.rows).length, Object.keys(englishRows).length);
});

test('in the help every example and key stays on one line, and the shift sign is drawn at the text\'s size', async (t) => {
  for (const lang of ['de', 'en']) {
    await t.test(lang, async (t) => {
      const app = await launch(t, { lang });
      await app.driver.findElement(By.id('helpBtn')).click();
      const broken = await app.script(`return [...document.querySelectorAll('#helpBody code, #helpBody kbd')]
        .filter((chip) => chip.getClientRects().length > 1).map((chip) => chip.textContent)`);
      assert.deepEqual(broken, []);
      // The sign's drawn height against a capital's, in the font the key box uses.
      const [sign, capital] = await app.script(`const key = [...document.querySelectorAll('#helpBody kbd')].find((k) => k.textContent === '⇧');
        const ctx = document.createElement('canvas').getContext('2d');
        ctx.font = getComputedStyle(key).font;
        return ['⇧', 'K'].map((c) => { const m = ctx.measureText(c); return m.actualBoundingBoxAscent + m.actualBoundingBoxDescent; });`);
      assert.ok(sign >= capital, `the sign is ${sign} px high, a capital ${capital} px`);
    });
  }
});
