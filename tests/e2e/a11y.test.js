// What assistive tools and the keyboard get from the real program: the names and roles WebKit
// computes for the controls and regions, and the results reached, copied and seen with keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { I18N } from '../../src/texts/texts.js';
import { launch, waitFor } from './harness.js';
import { clipboard, firstSaveRun, notesFolder, notice } from './notes-fixture.js';

const NOW = Date.now() / 1000;
const NOTES = [
  ['Plan', 'Plan\n2 + 3\nMiete 500 €\n1 / 0', NOW - 60],
  ['Einkauf', 'Einkauf\n4 kg', NOW - 600],
];

// [selector, computed role, computed name] of each element the selector finds.
async function named(app, selector) {
  const found = await app.driver.findElements(By.css(selector));
  return Promise.all(found.map(async (el) => [await el.getAriaRole(), await el.getAccessibleName()]));
}

test('controls say what they do and for which note; regions and the statistics are named', async (t) => {
  for (const lang of ['de', 'en']) {
    await t.test(lang, async (t) => {
      const app = await launch(t, { lang, prepare: notesFolder(NOTES) });
      await firstSaveRun(app);
      const text = I18N[lang];
      const CASES = [
        ['#themeBtn', [['button', text.themeTitle.replace('{0}', 'Auto')]]],
        ['#notes .note .del', [['button', text.deleteNote.replace('{0}', 'Plan')], ['button', text.deleteNote.replace('{0}', 'Einkauf')]]],
        // Values are buttons named by their result; the error cell and the text line's are no controls.
        ['#res [data-i]', [['generic', ''], ['button', '5'], ['button', lang === 'de' ? '500,00 €' : '500.00 €'], ['generic', text.eDiv0]]],
        ['header', [['banner', text.toolbar]]],
        ['#side', [['complementary', text.notes]]],
        ['.search', [['search', text.searchNotes]]],
        ['main', [['main', text.sheet]]],
        ['#res', [['group', text.results]]],
        ['.status', [['region', text.statusBar]]],
        ['#stat', [['status', text.stat.replace('{0}', '4').replace('{1}', '2').replace('{2}', '1').replace('{3}', text.page1)]]],
        ['#statusText', [['button', await app.script('return document.getElementById("statusText").textContent')]]],
        ['#ed', [['textbox', text.noteAria]]],
      ];
      for (const [selector, expected] of CASES) assert.deepEqual(await named(app, selector), expected, selector);
    });
  }
});

test('the keyboard reaches the results, walks them, copies one with Enter and always shows the focus', async (t) => {
  const app = await launch(t, { prepare: notesFolder(NOTES) });
  await firstSaveRun(app);
  // The focused element, and whether it shows an outline (or the search box's ring).
  const focus = () =>
    app.script(`const el = document.activeElement;
      const style = getComputedStyle(el);
      const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
      return [el.id || el.dataset.i, outline || style.boxShadow !== 'none'];`);
  // Backwards from the status line's folder button, the last value comes next.
  await app.script('document.getElementById("statusText").focus()');
  await app.driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
  assert.deepEqual(await focus(), ['2', true]);
  await app.driver.actions().sendKeys(Key.ARROW_UP).perform();
  assert.deepEqual(await focus(), ['1', true]);
  await app.driver.actions().sendKeys(Key.ENTER).perform();
  await waitFor(async () => (await notice(app)) === '„5“ kopiert', 'the copy notice');
  assert.equal(await clipboard(app), '5');
  // The error cell below is skipped: the arrow stops at the last value.
  await app.driver.actions().sendKeys(Key.ARROW_DOWN, Key.ARROW_DOWN).perform();
  assert.deepEqual(await focus(), ['2', true]);
  await app.driver.actions().keyDown(Key.SHIFT).sendKeys(Key.ENTER).keyUp(Key.SHIFT).perform();
  await waitFor(async () => (await notice(app)) === '„500,00“ kopiert', 'the number alone copied');
  assert.equal(await clipboard(app), '500,00');
  // The focus stays on the result, not in the note.
  assert.deepEqual(await focus(), ['2', true]);

  // Every other control the Tab key reaches shows its focus too.
  await app.script('document.getElementById("menuBtn").blur(); document.body.focus()');
  const seen = [];
  for (let i = 0; i < 14; i++) {
    await app.driver.actions().sendKeys(Key.TAB).perform();
    seen.push(await focus());
  }
  assert.deepEqual(seen.filter(([, ring]) => !ring), []);
});
