// The sheet in the real program: after every kind of change the line elements and result cells
// are exactly what a rebuild from the note's text gives, the page breaks, wrapped lines, zoom and
// narrow layout, the current line, search marks and a note of markup shown as text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { HEAD_RE, evaluate, t as text } from '../../src/engine/index.js';
import { DEMO } from '../../src/texts/demo.js';
import { hang, hlLine } from '../../src/view/highlight.js';
import { MARGIN, breaksIn, pagesFor, zoomText } from '../../src/view/pages.js';
import { editorText, keys, linesInSight, notesFolder, notesOf, read, sheetLines } from './notes-fixture.js';
import { launch, waitFor } from './harness.js';
import { inLang, withDecimals } from '../engine/lang.js';
import { join } from 'node:path';

// The lines and cells a rebuild from `note` gives in the language and decimals in force,
// computed here with the page's own modules.
function rebuild(note) {
  const last = evaluate(note);
  const lines = note.split('\n').map((raw, i) => ({
    cls: HEAD_RE.test(raw) ? 'ln hd' : 'ln',
    style: hang(raw) || null,
    markup: (hlLine(raw, last.names, last.lines[i] !== null) || '<br>').replaceAll('\r', '&#13;'),
    text: raw,
  }));
  const cells = last.lines.map((r, i) => {
    if (!r) return { i: String(i), cls: null, text: '', title: null };
    if (r.err !== undefined) return { i: String(i), cls: 'err', text: `⚠ ${r.err}`, title: r.err };
    const cls = `v${r.agg ? ' tot' : ''}${r.rate ? ' rate' : ''}`;
    return { i: String(i), cls, text: r.text, title: `${r.name ? `${r.name} = ` : ''}${r.text}\n${text('resTip')}` };
  });
  return { lines, cells, count: last.count };
}
// The same in `lang` with `dec` decimals, which are put back as they were afterwards.
const rebuilt = (note, { lang = 'de', dec = 'auto' } = {}) => withDecimals(dec, () => inLang(lang, () => rebuild(note)));

// What the page shows of each line and its cell, read through the sheet's window as it scrolls.
const SHOWN = `(n, c) => {
  const plain = (k) => (k ?? '').split(' ').filter((x) => x && x !== 'cur').join(' ') || null;
  return {
    line: { tag: n.tagName, cls: plain(n.getAttribute('class')), style: n.getAttribute('style'), html: n.innerHTML, text: n.textContent },
    cell: { tag: c.tagName, cls: plain(c.getAttribute('class')), i: c.dataset.i, text: c.textContent, title: c.getAttribute('title'), height: c.style.height },
    h: n.offsetHeight,
  };
}`;
// The expected markup as the page's own parser reads it.
const PARSED = `return arguments[0].map((markup) => { const d = document.createElement('div'); d.innerHTML = markup; return d.innerHTML; });`;

async function assertRebuilt(app, note, options, what = '') {
  const want = rebuilt(note, options);
  const { lines, faults } = await sheetLines(app, SHOWN);
  const markups = await app.script(PARSED, want.lines.map((l) => l.markup));
  assert.deepEqual(faults, [], `the two columns ${what}`);
  assert.deepEqual(
    lines.map((seen) => seen.line),
    want.lines.map(({ cls, style, text: raw }, i) => ({ tag: 'DIV', cls, style, html: markups[i], text: raw })),
    `lines ${what}`,
  );
  assert.deepEqual(
    lines.map((seen) => seen.cell),
    want.cells.map((cell, i) => ({ tag: 'DIV', ...cell, height: `${lines[i].h}px` })),
    `cells ${what}`,
  );
  return want;
}

const stat = (app) => app.script('return document.getElementById("stat").textContent');
const breaks = (app) =>
  app.script(`return [...document.querySelectorAll('#page > .pbreak')]
    .map((b) => ({ top: parseFloat(b.style.top).toFixed(2), label: b.textContent }))`);
const zoom = (app) => app.script('return document.getElementById("page").style.getPropertyValue("--z")');

async function resize(app, width) {
  await app.driver.manage().window().setRect({ width, height: 800 });
  await waitFor(async () => (await app.script('return innerWidth')) === width, `a ${width} px wide page`);
  // The size observer lays out before the next frame.
  await app.call('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
}

test('the German demo shows every line and result as a rebuild does', async (t) => {
  const app = await launch(t);
  await assertRebuilt(app, DEMO.de);
  const { count } = rebuilt(DEMO.de);
  assert.equal(await stat(app), `${DEMO.de.split('\n').length} Zeilen · ${count} Ergebnisse · 1 Seite`);
});

test('after typing, merging, splitting, undoing and new decimals the sheet equals a rebuild', async (t) => {
  const note = ['# Einkauf', 'Brot 2,50 €', 'Preis: x * 2', 'x + 1 €', 'Milch 1,20 €', 'Summe', '', 'Ende'].join('\n');
  const app = await launch(t, { prepare: notesFolder([['Einkauf', note]]) });
  const dir = notesOf(app.folders);
  const check = async (what, options) => assertRebuilt(app, await editorText(app), options, what);
  await check('at start');

  // A variable assigned below lines that use it: those lines take its colour too.
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, 'x = 5');
  await check('after an assignment');
  await keys(app, Key.BACK_SPACE, '7 kg');
  await check('after a changed value');
  // Backspace at a line's start merges it into the line above; Delete at a line's end pulls the
  // next one up: the platform changes the line elements themselves.
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.ARROW_DOWN, Key.ARROW_DOWN, Key.HOME, Key.BACK_SPACE);
  await check('after merging with Backspace');
  await keys(app, Key.END, Key.DELETE);
  await check('after merging with Delete');
  // A selection over several lines replaced by one character.
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.ARROW_DOWN, Key.chord(Key.SHIFT, Key.ARROW_DOWN, Key.ARROW_DOWN), '9');
  await check('after typing over three lines');
  await keys(app, Key.ENTER, '3 * 3');
  await check('after splitting a line');
  await keys(app, Key.chord(Key.CONTROL, 'z'));
  await check('after undo');
  const decimals = (dec) => app.script(`const dec = document.getElementById('dec'); dec.value = '${dec}';
    dec.dispatchEvent(new Event('change', { bubbles: true }));`);
  await decimals('3');
  await check('with three decimals', { dec: '3' });
  // Others write into the elements too: the language switch fills every [data-i] cell with a
  // text, the platform wraps a line's text in a styled span of its own.
  await app.script(`for (const cell of document.querySelectorAll('#res [data-i]')) cell.textContent = 'x';
    const line = document.getElementById('ed').children[1];
    const span = document.createElement('span');
    span.style.fontWeight = 'bold';
    span.append(...line.childNodes);
    line.append(span);`);
  await decimals('auto');
  await check('after others wrote into the elements');
  // The shown text is the note's text, as it reaches the file.
  const shownText = await editorText(app);
  await waitFor(() => read(join(dir, 'Einkauf.calc')) === shownText, 'the shown text in the file');
});

test('a long note drawn in part equals a rebuild through cuts, undo and new lines', async (t) => {
  const note = Array.from({ length: 300 }, (_, i) => (i % 7 ? `${i} * 2` : `# Teil ${i}`)).join('\n');
  const app = await launch(t, { prepare: notesFolder([['Lang', note]]) });
  const drawnLines = () => app.script('return document.querySelectorAll("#ed > .ln").length');
  const check = async (what) => {
    await assertRebuilt(app, await editorText(app), {}, what);
  };
  assert.ok(await drawnLines() < 300, `${await drawnLines()} of 300 lines drawn`);
  await check('at start');
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), ...Array(10).fill(Key.ARROW_DOWN), Key.chord(Key.CONTROL, Key.SHIFT, Key.END), '5');
  await check('after a cut of 290 lines');
  await keys(app, Key.chord(Key.CONTROL, 'z'));
  await check('after the cut was undone');
  await keys(app, Key.chord(Key.CONTROL, Key.END), Key.ENTER, '1 + 1', Key.ENTER);
  await check('after new lines at the end');
});

test('a note with CRLF line ends shows them as line ends and keeps them in its file', async (t) => {
  const note = 'Alt\r\na = 5\r\nb = 2 * 3\r\nSumme';
  const app = await launch(t, { prepare: notesFolder([['Alt', note]]) });
  await assertRebuilt(app, 'Alt\na = 5\nb = 2 * 3\nSumme');
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.ARROW_DOWN, Key.END, '1');
  const edited = 'Alt\na = 51\nb = 2 * 3\nSumme';
  assert.equal(await editorText(app), edited);
  await assertRebuilt(app, edited, {}, 'after typing');
  const file = join(notesOf(app.folders), 'Alt.calc');
  await waitFor(() => read(file) !== note, 'the edit in the file').catch(() => {});
  assert.equal(read(file), 'Alt\r\na = 51\r\nb = 2 * 3\r\nSumme');
});

test('a note of markup is shown as text in the lines, the cells and their tooltips', async (t) => {
  const note = [
    '<img src=x onerror="document.title=\'pwned\'">',
    '</div><script>window.pwned = 1</script>',
    'x = <b>5</b> & 3',
    '<i>5</i> + 1',
  ].join('\n');
  const app = await launch(t, { prepare: notesFolder([['Markup', note]]) });
  await assertRebuilt(app, note);
  assert.deepEqual(
    await app.script(`return {
      elements: document.querySelectorAll('#ed img, #ed script, #ed b, #ed i, #res > * *').length,
      pwned: window.pwned ?? null, title: document.title }`),
    { elements: 0, pwned: null, title: 'Quillsum' },
  );
});

test('46 one-row lines begin a second page; a line wrapped over three rows keeps its result beside it', async (t) => {
  const lines = Array.from({ length: 46 }, () => 'Zeile');
  const long = `5 kg + 3 kg // ${'abcd '.repeat(24)}`;
  lines[2] = long;
  const app = await launch(t, { prepare: notesFolder([['Seiten', lines.join('\n')]]) });
  assert.deepEqual(await breaks(app), [{ top: '1062.05', label: 'Seite 2' }]);
  assert.equal(await stat(app), '46 Zeilen · 1 Ergebnisse · 2 Seiten');
  // The sheet measures the lines it drew in the next frame.
  await app.call('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
  const rows = await app.script(`
    const top = (el) => el.getBoundingClientRect().top;
    const lines = [...document.getElementById('ed').children];
    const cells = [...document.querySelectorAll('#res > [data-i]')];
    return [2, 3].map((i) => ({ line: lines[i].offsetHeight, cell: cells[i].offsetHeight, offset: Math.abs(top(lines[i]) - top(cells[i])) < 0.5 }));`);
  assert.deepEqual(rows, [{ line: 66, cell: 66, offset: true }, { line: 22, cell: 22, offset: true }]);
  // The wrapped line took two rows more: the marker stays where 265 mm of text end.
  assert.equal((await breaks(app)).length, 1);
});

test('the sheet zooms to a narrow desk and drops pages at 760 px, and gets them back at 761 px', async (t) => {
  const lines = Array.from({ length: 46 }, (_, i) => `${i} kg`);
  const app = await launch(t, { prepare: notesFolder([['Breit', lines.join('\n')]]) });
  const desk = () => app.script('return document.getElementById("doc").clientWidth');
  // The sheet is fitted to the desk in the frame after its first picture.
  await waitFor(async () => (await zoom(app)) === zoomText(await desk()), 'the sheet fitted to the desk');
  for (const width of [1000, 900, 761]) {
    await resize(app, width);
    assert.equal(await zoom(app), zoomText(await desk()), `${width} px`);
    assert.equal((await breaks(app)).length, 1, `${width} px`);
  }
  assert.ok(Number(await zoom(app)) < 1);
  await resize(app, 760);
  assert.deepEqual(
    [await zoom(app), await breaks(app), await stat(app), await app.script('return document.getElementById("ed").style.minHeight')],
    ['', [], '46 Zeilen · 46 Ergebnisse · 1 Seite', ''],
  );
  await resize(app, 761);
  assert.deepEqual(await breaks(app), [{ top: '1062.05', label: 'Seite 2' }]);
  assert.equal(await zoom(app), zoomText(await desk()));
  assert.equal(await stat(app), '46 Zeilen · 46 Ergebnisse · 2 Seiten');
});

test('the current line is marked while the editor has the focus; search hits are marked in it', async (t) => {
  const note = ['5 kg', '10kg', '3 kg + 2 kg', 'Text'].join('\n');
  const app = await launch(t, { prepare: notesFolder([['Suche', note]]) });
  const current = () =>
    app.script(`return ['#ed > *', '#res > *'].map((items) => [...document.querySelectorAll(items)]
      .findIndex((el) => el.classList.contains('cur')))`);
  await keys(app, Key.chord(Key.CONTROL, Key.HOME), Key.ARROW_DOWN, Key.ARROW_DOWN);
  await waitFor(async () => (await current())[0] === 2, 'the third line marked');
  assert.deepEqual(await current(), [2, 2]);
  const q = await app.driver.findElement(By.id('q'));
  await q.click();
  await waitFor(async () => (await current())[0] === -1, 'no line marked');
  assert.deepEqual(await current(), [-1, -1]);

  const marks = () => app.script('return [...document.querySelectorAll("#ed mark")].map((m) => m.parentNode.className + ":" + m.textContent)');
  await q.sendKeys('KG');
  await waitFor(async () => (await marks()).length === 4, 'four marks');
  assert.deepEqual(await marks(), ['tu:kg', 'tu:kg', 'tu:kg', 'tu:kg']);
  await q.sendKeys(Key.BACK_SPACE, Key.BACK_SPACE, '10kg');
  await waitFor(async () => (await marks()).length === 0, 'no mark for a term across two spans');
  await q.sendKeys(...Array(4).fill(Key.BACK_SPACE));
  await assertRebuilt(app, note, {}, 'after the search was cleared');

  await keys(app, Key.chord(Key.CONTROL, Key.HOME));
  await waitFor(async () => (await current())[0] === 0, 'the first line marked again');
});

test('typing on the last visible line keeps the caret 8 px above the desk\'s bottom, also on a zoomed sheet', async (t) => {
  const lines = Array.from({ length: 200 }, (_, i) => `${i} m`);
  const app = await launch(t, { prepare: notesFolder([['Lang', lines.join('\n')]]) });
  // Boxes in the desk's pixels: the web view may report those inside the zoomed sheet unzoomed.
  const view = `const doc = document.getElementById('doc');
    const page = document.getElementById('page');
    const z = Number(page.style.getPropertyValue('--z')) || 1;
    const scale = z * page.offsetHeight / page.getBoundingClientRect().height;
    const bottom = doc.getBoundingClientRect().top + doc.clientTop + doc.clientHeight;`;
  const gap = () => app.script(`${view} return bottom - getSelection().getRangeAt(0).getClientRects()[0].bottom * scale;`);
  for (const width of [1320, 800]) {
    await resize(app, width);
    await app.script('document.getElementById("doc").scrollTop = 0');
    // The first line that reaches into the desk's last 8 px.
    const last = await app.script(`${view}
      return [...document.getElementById('ed').children].findIndex((l) => l.getBoundingClientRect().bottom * scale > bottom - 8);`);
    await keys(app, Key.chord(Key.CONTROL, Key.HOME), ...Array(last).fill(Key.ARROW_DOWN), Key.END, '0');
    const seen = await gap();
    assert.ok(Math.abs(seen - 8) < 1, `${width} px: the caret ${seen} px above the bottom`);
  }
});

test('error cells are drawn in the error colour and rate lines muted, in both themes', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Farben', '1 USD = 0,9 €\n5 m + 2 kg\n3 + 4\nSumme']]) });
  const colours = () =>
    app.script(`return [...document.querySelectorAll('#res > [data-i]')]
      .map((cell) => [[...cell.classList].filter((c) => c !== 'cur').join(' '), getComputedStyle(cell).color])`);
  const THEMES = {
    light: { rate: 'rgb(99, 109, 123)', err: 'rgb(194, 65, 12)', res: 'rgb(10, 102, 194)' },
    dark: { rate: 'rgb(154, 163, 174)', err: 'rgb(255, 138, 92)', res: 'rgb(108, 180, 255)' },
  };
  for (const [theme, want] of Object.entries(THEMES)) {
    await app.script('document.documentElement.dataset.theme = arguments[0]', theme);
    assert.deepEqual(
      await colours(),
      [['v rate', want.rate], ['err', want.err], ['v', want.res], ['v tot', want.res]],
      theme,
    );
  }
});

test('a sheet narrowed from a wide window reaches the desk\'s height at once', async (t) => {
  const app = await launch(t, { prepare: notesFolder([['Kurz', 'a\nb']]) });
  const heights = () =>
    app.script(`return [document.getElementById('page').getBoundingClientRect().height,
      document.getElementById('doc').clientHeight]`);
  for (const [width, height] of [[740, 800], [1400, 900], [740, 900], [1000, 600], [740, 700]]) {
    await app.driver.manage().window().setRect({ width, height });
    await waitFor(async () => (await app.script('return [innerWidth, innerHeight]')).join() === `${width},${height}`,
      `a page of ${width}×${height} px`);
    if (width > 760) continue;
    const [sheet, desk] = await heights();
    assert.ok(sheet >= desk, `${width}×${height}: the sheet is ${sheet} px high on a desk of ${desk} px`);
  }
});

test('a percentage shown in the scientific form, written into a line, shows itself', async (t) => {
  const note = '1·10⁻⁷ %\n1,5·10²⁰ %';
  const app = await launch(t, { prepare: notesFolder([['Prozent', note]]) });
  assert.deepEqual(
    await app.script('return [...document.querySelectorAll("#res > [data-i]")].map((c) => c.textContent)'),
    note.split('\n'),
  );
});

test('after random edits, scrolls and resizes a long note drawn in part equals a rebuild, with its page marks', async (t) => {
  let seed = 20261216;
  const rand = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * n);
  };
  const KINDS = [
    (i) => `Posten ${i}: ${i % 13} kg * 2`,
    (i) => `# Abschnitt ${i}`,
    (i) => `- Punkt ${i} ${'mit einem langen Text, der umbricht '.repeat(1 + (i % 3))}`,
    (i) => `p${i % 5} = ${i} €`,
    (i) => `p${i % 5} * 2 // ${'ein Kommentar '.repeat(i % 9)}`,
    () => '',
    () => 'Summe',
  ];
  const lines = Array.from({ length: 400 }, (_, i) => KINDS[(i * 7) % KINDS.length](i));
  lines[0] = 'Zufall';
  const app = await launch(t, { prepare: notesFolder([['Zufall', lines.join('\n')]]) });
  const file = join(notesOf(app.folders), 'Zufall.calc');
  const doc = (js) => app.script(`const doc = document.getElementById('doc'); ${js}`);
  const EDITS = [
    () => [Key.END, ` + ${rand(90)} kg`],
    () => [Key.END, Key.ENTER, `x${rand(9)} = ${rand(50)} m`],
    () => [Key.HOME, Key.BACK_SPACE],
    () => [Key.END, ' ', 'lang '.repeat(20 + rand(20))],
    () => [Key.chord(Key.SHIFT, Key.ARROW_DOWN, Key.ARROW_DOWN), Key.DELETE],
  ];
  for (let round = 0; round < 14; round++) {
    if (round % 5 === 4) await resize(app, [800, 1000, 1320][rand(3)]);
    await doc(`doc.scrollTop = (doc.scrollHeight - doc.clientHeight) * ${rand(101) / 100};`);
    await app.call('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
    const inSight = await linesInSight(app);
    if (!inSight.length) continue;
    await inSight[rand(inSight.length)].el.click();
    await keys(app, ...EDITS[rand(EDITS.length)]());
  }
  const note = await editorText(app);
  const { lines: seen, marks } = await sheetLines(app, SHOWN);
  await assertRebuilt(app, note, {}, 'after the random edits');
  const pages = pagesFor(seen.reduce((sum, line) => sum + line.h, 0));
  assert.ok(pages > 3, `${pages} pages`);
  assert.match(await stat(app), new RegExp(` ${pages} Seiten$`));
  assert.deepEqual(
    marks.sort((a, b) => parseFloat(a[1]) - parseFloat(b[1])),
    breaksIn(pages, MARGIN).map((b) => [text('pageLabel', String(b.page)), b.top.toFixed(2)]),
  );
  await waitFor(() => read(file) === note, 'the edited note in the file');
});
