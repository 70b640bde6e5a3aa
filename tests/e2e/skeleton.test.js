// The window's own controls as a user meets them: the theme button and its notices, the narrow
// layout, the global keys, the decimals control and a click on the empty desk.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { I18N } from '../../src/texts/texts.js';
import { noticeMs } from '../../src/ui/notices.js';
import { launch, waitFor } from './harness.js';
import { editorText, notesOf, notice, settingsPath, withNote } from './notes-fixture.js';

const storedSettings = (folders) => {
  const path = settingsPath(folders);
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : null;
};
const click = (app, id) => app.driver.findElement(By.id(id)).click();
const press = (app, ...keys) => app.driver.actions().sendKeys(...keys).perform();
const withCtrl = (app, ...keys) => {
  let actions = app.driver.actions().keyDown(Key.CONTROL);
  for (const key of keys) actions = actions.keyDown(key);
  for (const key of [...keys].reverse()) actions = actions.keyUp(key);
  return actions.keyUp(Key.CONTROL).perform();
};

// Keys that reached the window, and whether a handler prevented their default.
const RECORD_KEYS = `window.__keys = [];
  addEventListener('keydown', (event) => __keys.push([event.key.toLowerCase(), event.defaultPrevented]));`;
const lastKey = (app) => app.script('return __keys.at(-1)');

test('the theme button cycles light, dark and auto with a notice each and stores the theme', async (t) => {
  const app = await launch(t);
  // The button says what it does and which theme is in force.
  const named = (theme) => I18N.de.themeTitle.replace('{0}', theme);
  const LOOK = `() => {
    const button = document.getElementById('themeBtn');
    return {
      theme: document.documentElement.getAttribute('data-theme'),
      desk: getComputedStyle(document.body).backgroundColor,
      title: button.title,
      label: button.getAttribute('aria-label'),
      notice: document.getElementById('toast').textContent,
      shown: document.getElementById('toast').classList.contains('show'),
    };
  }`;
  const look = () => app.script(`return (${LOOK})()`);
  // When each click and each hiding came, and what a click left, as the click ends.
  await app.script(`const box = document.getElementById('toast');
    const look = ${LOOK};
    window.__clicks = [];
    window.__hidden = [];
    window.__looks = [];
    document.getElementById('themeBtn').addEventListener('click', () => __clicks.push(performance.now()), true);
    document.addEventListener('click', (event) => event.target.closest('#themeBtn') && __looks.push(look()));
    new MutationObserver(() => box.classList.contains('show') || __hidden.push(performance.now()))
      .observe(box, { attributes: true, attributeFilter: ['class'] });`);
  const systemDark = await app.script('return matchMedia("(prefers-color-scheme: dark)").matches');
  const light = 'rgb(230, 232, 236)';
  const dark = 'rgb(13, 15, 18)';

  assert.deepEqual(await look(), {
    theme: null, desk: systemDark ? dark : light, title: named('Auto'), label: named('Auto'), notice: '', shown: false,
  });
  await click(app, 'themeBtn');
  assert.deepEqual(await app.script('return __looks.at(-1)'), {
    theme: 'light', desk: light, title: named('Hell'), label: named('Hell'), notice: 'Design: Hell', shown: true,
  });
  await waitFor(() => storedSettings(app.folders)?.theme === 'light', 'the light theme in the settings');

  // Two notices a second apart on the page's own clock, so that the pause never reaches the
  // notice's 2 s: the second replaces the first at once and stays its reading time after it.
  const [second, third] = await app.call(`const done = arguments[arguments.length - 1];
    const look = ${LOOK};
    const button = document.getElementById('themeBtn');
    button.click();
    const second = look();
    setTimeout(() => {
      button.click();
      done([second, look()]);
    }, 1000);`);
  assert.deepEqual(second, {
    theme: 'dark', desk: dark, title: named('Dunkel'), label: named('Dunkel'), notice: 'Design: Dunkel', shown: true,
  });
  assert.deepEqual(third, {
    theme: null, desk: systemDark ? dark : light, title: named('Auto'), label: named('Auto'), notice: 'Design: Auto', shown: true,
  });
  const { clicks, hidden } = await waitFor(async () => {
    const seen = await app.script('return { clicks: __clicks, hidden: __hidden }');
    return seen.hidden.some((time) => time > seen.clicks[2]) && seen;
  }, 'the notice to hide');
  assert.equal(hidden.filter((time) => time > clicks[1]).length, 1, JSON.stringify({ clicks, hidden }));
  // A timer never fires early; how late it fires depends on the machine.
  const shownFor = hidden.at(-1) - clicks[2];
  assert.ok(shownFor >= noticeMs('Design: Auto') - 10, `hidden ${shownFor} ms after the last notice`);
  assert.equal((await look()).shown, false);
  await waitFor(() => storedSettings(app.folders)?.theme === 'auto', 'the automatic theme in the settings');
});

test('at 760 px the menu button slides the sidebar in; at 761 px the wide layout returns', async (t) => {
  const app = await launch(t);
  const look = () =>
    app.script(`const side = document.getElementById('side').getBoundingClientRect();
      const shown = (selector) => getComputedStyle(document.querySelector(selector)).display !== 'none';
      const header = [...document.querySelectorAll('.top > .btn, .top > .sel, .top > .langsw')]
        .filter((el) => el.offsetParent);
      return {
        width: innerWidth,
        menuButton: shown('#menuBtn'),
        badge: shown('.badge'),
        labels: shown('.hide-sm'),
        open: document.getElementById('side').classList.contains('open'),
        sideLeft: Math.round(side.left),
        sideRight: Math.round(side.right),
        headerFits: header.every((el) => el.getBoundingClientRect().right <= innerWidth),
      };`);
  // The sidebar slides: wait until it stands still.
  const settled = () => waitFor(() => app.script('return document.getAnimations().length === 0'), 'the sidebar at rest');
  const resize = async (width) => {
    await app.driver.manage().window().setRect({ width, height: 700 });
    await waitFor(async () => (await app.script('return innerWidth')) === width, `a ${width} px wide page`);
    await settled();
  };
  const narrowAs = async (open) => {
    const { width, sideLeft, sideRight, ...seen } = await look();
    assert.deepEqual({ width, ...seen }, { width: 760, menuButton: true, badge: false, labels: false, open, headerFits: true });
    if (open) assert.equal(sideLeft, 0);
    else assert.ok(sideRight <= 0, `the closed sidebar ends at ${sideRight} px`);
  };

  await resize(760);
  await narrowAs(false);
  await click(app, 'menuBtn');
  await settled();
  await narrowAs(true);
  await click(app, 'menuBtn');
  await settled();
  await narrowAs(false);

  // The badge needs more room than 761 px leave; the button labels are back.
  await resize(761);
  assert.deepEqual(await look(), {
    width: 761, menuButton: false, badge: false, labels: true, open: false, sideLeft: 0, sideRight: 252, headerFits: true,
  });
});

test('Escape closes help and file menu, Ctrl+K and Ctrl+Shift+F open the search, Ctrl+F is left alone, Ctrl+P prints', async (t) => {
  const app = await launch(t, { prepare: withNote('Kosten', 'Kosten: Q1/2025?\n2 + 3') });
  await app.script(RECORD_KEYS);
  const state = () =>
    app.script(`const q = document.getElementById('q');
      return {
        help: !document.getElementById('help').hidden,
        menu: !document.getElementById('fileMenu').hidden,
        open: document.getElementById('side').classList.contains('open'),
        focus: document.activeElement.id,
        selected: [q.selectionStart, q.selectionEnd],
      };`);

  await click(app, 'helpBtn');
  await app.script('document.getElementById("fileMenu").hidden = false');
  const opened = await state();
  assert.deepEqual([opened.help, opened.menu], [true, true]);
  await press(app, Key.ESCAPE);
  assert.deepEqual(await lastKey(app), ['escape', false]);
  const closed = await state();
  assert.deepEqual([closed.help, closed.menu], [false, false]);

  // The search box keeps its own Escape: an open help drawer stays open.
  await click(app, 'helpBtn');
  await click(app, 'q');
  await press(app, 'kg');
  await press(app, Key.ESCAPE);
  assert.equal((await state()).help, true);
  await click(app, 'helpClose');
  assert.equal((await state()).help, false);
  assert.equal((await state()).focus, 'ed');

  await app.script('const q = document.getElementById("q"); q.value = "Stk"; q.blur()');
  for (const keys of [['k'], [Key.SHIFT, 'k'], [Key.SHIFT, 'f']]) {
    await app.script('document.getElementById("side").classList.remove("open"); document.getElementById("ed").focus()');
    await withCtrl(app, ...keys);
    assert.equal((await lastKey(app))[1], true, keys.join('+'));
    assert.deepEqual(await state(), { help: false, menu: false, open: true, focus: 'q', selected: [0, 3] }, keys.join('+'));
  }

  await app.script('document.getElementById("side").classList.remove("open"); document.getElementById("ed").focus()');
  await withCtrl(app, 'f');
  assert.deepEqual(await lastKey(app), ['f', false]);
  const after = await state();
  assert.deepEqual([after.open, after.focus], [false, 'ed']);

  // The web view has no print key of its own here: Ctrl+P reaches the page's print command.
  // While it prints, the page is titled after the note, which the print dialog proposes as the
  // PDF's name.
  await app.script('window.__printed = []; window.print = () => { __printed.push(document.title); }');
  await withCtrl(app, 'p');
  assert.deepEqual(await lastKey(app), ['p', true]);
  await waitFor(() => app.script('return __printed.length'), 'the print');
  assert.deepEqual(await app.script('return [__printed, document.title]'), [['Kosten Q12025'], 'Quillsum']);
});

test('the status bar names the notes folder; Ctrl+S writes the settings at once, also with nothing changed', async (t) => {
  const app = await launch(t);
  const status = await app.script('const el = document.getElementById("statusText"); return [el.textContent, el.title]');
  assert.deepEqual(status, [
    `Gespeichert in ${notesOf(app.folders)}`,
    'Notizordner im Dateimanager öffnen',
  ]);
  await waitFor(() => storedSettings(app.folders)?.activeFile, 'the settings of the first start');
  // No save run of the start-up is still to come.
  await app.passed(700);
  rmSync(settingsPath(app.folders));
  // Whether the key's own handling sent the settings, not a save run after it.
  await app.script(`${RECORD_KEYS}
    const shell = window.__QUILLSUM__;
    const invoke = shell.invoke;
    window.__sent = [];
    shell.invoke = (command, args) => {
      window.__sent.push(command);
      return invoke(command, args);
    };
    addEventListener('keydown', () => { window.__sentInKey = [...window.__sent]; });`);
  await click(app, 'ed');
  await withCtrl(app, 's');
  assert.deepEqual(await lastKey(app), ['s', true]);
  assert.equal(await notice(app), 'Gespeichert (passiert auch automatisch)');
  assert.deepEqual(await app.script('return window.__sentInKey'), ['save_settings']);
  await waitFor(() => storedSettings(app.folders), 'the settings written again');
  assert.equal(storedSettings(app.folders).theme, 'auto');
});

test('the decimals control re-renders and stores; a click on the empty desk puts the caret at the end', async (t) => {
  const text = '# Drittel\nx = 10 / 3\n\nEnde';
  const app = await launch(t, {
    prepare: withNote('Drittel', text),
  });
  const result = () => app.script('return document.querySelector(\'#res [data-i="1"]\').textContent');
  const choose = (value) =>
    app.script(`const dec = document.getElementById('dec'); dec.value = arguments[0];
      dec.dispatchEvent(new Event('change', { bubbles: true }));`, value);
  for (const [dec, shown] of [['0', '3'], ['4', '3,3333'], ['1', '3,3']]) {
    await choose(dec);
    assert.equal(await result(), shown, dec);
  }
  await waitFor(() => storedSettings(app.folders)?.dec === '1', 'the decimals in the settings');

  // Where a mousedown lands: the caret's offset in the note, and whether the editor has the focus.
  const caret = () =>
    app.script(`const ed = document.getElementById('ed');
      const sel = getSelection();
      if (!sel.rangeCount || !ed.contains(sel.focusNode)) return null;
      const range = document.createRange();
      range.setStart(ed, 0);
      range.setEnd(sel.focusNode, sel.focusOffset);
      return { focused: document.activeElement === ed, at: range.toString().length, of: ed.textContent.length };`);
  const rectOf = (selector) =>
    app.script('const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left, y: r.top }', selector);
  const mouseAt = async ({ x, y }, dx, dy) => {
    const at = { x: Math.round(x + dx), y: Math.round(y + dy) };
    await app.driver.actions().move({ origin: 'viewport', ...at }).press().release().perform();
  };

  const end = { focused: true, at: text.replace(/\n/g, '').length, of: text.replace(/\n/g, '').length };
  const line = await rectOf('#ed > .ln');
  await mouseAt(line, 3, 11);
  const inText = await caret();
  assert.equal(inText.focused, true);
  assert.ok(inText.at < end.at, `a click in the text leaves the caret at ${inText.at}`);
  await mouseAt(await rectOf('#doc'), 8, 8);
  assert.deepEqual(await caret(), end, 'the grey desk');
  await mouseAt(line, 3, 11);
  await mouseAt(await rectOf('#page'), 20, 20);
  assert.deepEqual(await caret(), end, 'the sheet margin');
});

for (const lang of ['de', 'en']) {
  test(`no text of the header is cut and no control shrinks, from 761 px up (${lang})`, async (t) => {
    const app = await launch(t, { lang });
    const cut = () =>
      app.script(`const items = [...document.querySelectorAll('.top > :not(#fileMenu)')].filter((el) => el.offsetParent);
        const inner = items.flatMap((el) => [el, ...el.querySelectorAll('*')]).filter((el) => el instanceof HTMLElement && el.offsetParent);
        const name = (el) => el.id || el.className;
        const out = inner.filter((el) => el.scrollWidth > el.clientWidth).map((el) => 'cut: ' + name(el) + ' ' + el.textContent.trim());
        let right = 0;
        for (const el of items) {
          const box = el.getBoundingClientRect();
          if (box.left < right - 0.5) out.push('overlaps: ' + name(el));
          right = box.right;
        }
        if (right > innerWidth) out.push('beyond the window: ' + right);
        for (const el of document.querySelectorAll('.top .btn.icon')) {
          if (el.offsetParent && el.offsetWidth !== 32) out.push('shrunk: ' + name(el) + ' ' + el.offsetWidth);
        }
        return out;`);
    for (const width of [761, 800, 900, 1000, 1400]) {
      await app.driver.manage().window().setRect({ width, height: 700 });
      await waitFor(async () => (await app.script('return innerWidth')) === width, `a ${width} px wide page`);
      assert.deepEqual(await cut(), [], `${width} px`);
    }
    // At full width the badge and the decimals label are there.
    assert.deepEqual(
      await app.script('return [".badge", ".lbl"].map((css) => getComputedStyle(document.querySelector(css)).display)'),
      ['block', 'block'],
    );
  });
}

test('after a click on a result, a choice of decimals and a language switch the typing goes on in the note', async (t) => {
  const app = await launch(t, { prepare: withNote('Drittel', 'x = 10 / 3\nEnde') });
  const where = () =>
    app.script(`return { focused: document.activeElement === document.getElementById('ed'), selected: getSelection().toString() }`);
  await click(app, 'ed');
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL)
    .keyDown(Key.SHIFT).sendKeys(Key.HOME).keyUp(Key.SHIFT).perform();
  await waitFor(async () => (await where()).selected === 'Ende', 'the last line selected');

  await app.driver.findElement(By.css('#res [data-i="0"]')).click();
  await waitFor(async () => (await notice(app)) === '„3,33“ kopiert', 'the copy notice');
  assert.deepEqual(await where(), { focused: true, selected: 'Ende' });
  await press(app, 'A');
  await waitFor(async () => (await editorText(app)) === 'x = 10 / 3\nA', 'the selection typed over');

  await app.driver.findElement(By.css('#dec option[value="4"]')).click();
  assert.equal(await app.script('return document.querySelector(\'#res [data-i="0"]\').textContent'), '3,3333');
  assert.deepEqual(await where(), { focused: true, selected: '' });
  await press(app, 'B');
  await waitFor(async () => (await editorText(app)) === 'x = 10 / 3\nAB', 'the key after the decimals');

  await app.script('window.__testDialogs = [false]');
  await app.driver.findElement(By.css('#langSw [data-lang="en"]')).click();
  await waitFor(async () => (await notice(app)) === 'Language: English', 'the language switched');
  assert.deepEqual(await where(), { focused: true, selected: '' });
  await press(app, 'C');
  await waitFor(async () => (await editorText(app)) === 'x = 10 / 3\nABC', 'the key after the switch');
});
