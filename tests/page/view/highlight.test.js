import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { context, evaluate, setLang, LINE_MAX } from '../../../src/engine/index.js';
import {
  hlLine, hlCode, numRunHtml, convTarget, esc, escRe, hang, markHTML,
} from '../../../src/view/highlight.js';

afterEach(() => setLang('de'));

const s = (cls, html) => `<span class="${cls}">${html}</span>`;
const none = new Set();

// The text a browser shows for the markup: tags dropped, entities read.
const textOf = (html) => html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
  .replace(/&amp;/g, '&');

test('markup of one line, per line', () => {
  const x = new Set(['x']);
  const cases = [
    ['de', 'Miete: 500 €', true, none, `${s('tl', 'Miete: ')}${s('tn', '500')} ${s('tu', '€')}`],
    ['de', '19 % von 200', true, none, `${s('tn', '19')} ${s('to', '%')} ${s('tu', 'von')} ${s('tn', '200')}`],
    ['de', '19 %von 200', true, none, `${s('tn', '19')} ${s('to', '%')}${s('tu', 'von')} ${s('tn', '200')}`],
    ['de', '5 von 10', true, none, `${s('tn', '5')} von ${s('tn', '10')}`],
    ['de', '100 km in m', true, none, `${s('tn', '100')} ${s('tu', 'km')} ${s('tk', 'in')} ${s('tu', 'm')}`],
    ['de', '100 km -> €', true, none, `${s('tn', '100')} ${s('tu', 'km')} ${s('tk', '-&gt;')} ${s('tu', '€')}`],
    ['de', '3 -> abc', true, none, `${s('tn', '3')} ${s('to', '-&gt;')} abc`],
    ['de', '5 in abc', true, none, `${s('tn', '5')} in abc`],
    ['de', 'x = 5', true, x, `${s('tv', 'x')} ${s('to', '=')} ${s('tn', '5')}`],
    ['de', 'x * 2', true, x, `${s('tv', 'x')} ${s('to', '*')} ${s('tn', '2')}`],
    ['de', 'x * 2', false, x, 'x * 2'],
    ['de', '1.234,5 + 20.12.2025', true, none, `${s('tn', '1.234,5')} ${s('to', '+')} 20.12.2025`],
    ['en', '1,5 + 2', true, none, `${s('tn', '1')}${s('to', ',')}${s('tn', '5')} ${s('to', '+')} ${s('tn', '2')}`],
    ['en', '1.2.3', true, none, '1.2.3'],
    ['de', '1,5e3 kg', true, none, `${s('tn', '1,5e3')} ${s('tu', 'kg')}`],
    ['de', '.5 + 1', true, none, `.5 ${s('to', '+')} ${s('tn', '1')}`],
    ['en', '.5 + 1', true, none, `${s('tn', '.5')} ${s('to', '+')} ${s('tn', '1')}`],
    ['de', '2 Mio € total', true, none, `${s('tn', '2')} ${s('tu', 'Mio')} ${s('tu', '€')} ${s('tu', 'total')}`],
    ['de', 'sqrt(16) + pi', true, none,
      `${s('tu', 'sqrt')}${s('to', '(')}${s('tn', '16')}${s('to', ')')} ${s('to', '+')} ${s('tu', 'pi')}`],
    ['de', 'PI + 1', true, none, `PI ${s('to', '+')} ${s('tn', '1')}`],
    ['de', '20 °C in °F', true, none, `${s('tn', '20')} ${s('tu', '°C')} ${s('tk', 'in')} ${s('tu', '°F')}`],
    ['de', '3000 U/min', true, none, `${s('tn', '3000')} ${s('tu', 'U/min')}`],
    ['de', '0,5 in %', true, none, `${s('tn', '0,5')} ${s('tk', 'in')} ${s('to', '%')}`],
    ['de', '4 Hz in 1/s', true, none,
      `${s('tn', '4')} ${s('tu', 'Hz')} ${s('tk', 'in')} ${s('tn', '1')}${s('to', '/')}${s('tu', 's')}`],
    ['de', '- [x] 5 kg // erledigt', true, none,
      `${s('tm', '- ')}${s('tb on', '[x]')} ${s('td', `${s('tn', '5')} ${s('tu', 'kg')} `)}${s('tc', '// erledigt')}`],
    ['de', '  1. [X] Teil', false, none, `  ${s('tm', '1. ')}${s('tb on', '[X]')} ${s('td', 'Teil')}`],
    ['de', '[ ] task', false, none, `${s('tb', '[ ]')} task`],
    ['de', '* Brot', false, none, `${s('tm', '* ')}Brot`],
    ['de', '## Summe 5 kg', true, none, s('th', '## Summe 5 kg')],
    ['de', 'Zeit in Minuten', false, none, 'Zeit in Minuten'],
    ['de', 'siehe //x', false, none, `siehe ${s('tc', '//x')}`],
    ['de', '', true, none, ''],
    ['de', '<img src=x onerror=alert(1)>', false, none, '&lt;img src=x onerror=alert(1)&gt;'],
    ['de', '<b>5</b>', true, none, `&lt;b&gt;${s('tn', '5')}&lt;${s('to', '/')}b&gt;`],
    ['de', '</div><script>5</script>', false, none, '&lt;/div&gt;&lt;script&gt;5&lt;/script&gt;'],
  ];
  for (const [lang, raw, calc, names, want] of cases) {
    setLang(lang);
    assert.equal(hlLine(raw, names, calc), want, `${lang} ${raw}`);
  }
});

test('the markup never changes, adds or drops a character', () => {
  const note = [
    '# Kosten Ersatzteile', '- Dichtungssatz 4 * 18,50 €', '  2) [x] Zylinder 245 € // alt',
    'Brutto: Summe + 19 %', 'Pro Teil: vor / 3', '1 USD = 0,86 €', 'Ventilblock 1.240 $ in €',
    'Rabatt = 3 %', 'a < b & c > d: 1 -> 2 → x', '\t5 ⋅ 3 – 2 : 1', 'πr² · 2 ÷ 1,2,3.4.5e+7 ',
    '5 + 3 =\r', 'x = 1e3 kg·m/s²', '• [ ]', '1.000.000,5 + ,5 + 1,,2', '°C°F°U/minUhr',
  ];
  for (const lang of ['de', 'en']) {
    setLang(lang);
    const r = evaluate(note.join('\n'));
    note.forEach((raw, i) => {
      for (const calc of [true, false]) assert.equal(textOf(hlLine(raw, r.names, calc)), raw, raw);
    });
  }
});

test('code too long to calculate is shown uncoloured, as the engine refuses it', () => {
  const code = (n) => '1 + '.repeat(n).slice(0, n);
  assert.equal(hlLine(`- Summe: ${code(LINE_MAX + 1)} // x`, none, true),
    `${s('tm', '- ')}Summe: ${code(LINE_MAX + 1)} ${s('tc', '// x')}`);
  assert.match(hlLine(`Summe: ${code(LINE_MAX)}`, none, true), /^<span class="tl">Summe: <\/span><span class="tn">1<\/span>/);
});

test('digit runs are cut the way the engine reads them', () => {
  const cases = [
    ['de', '1.234,5', s('tn', '1.234,5')],
    ['de', '20.12.2025', '20.12.2025'],
    ['de', '2,5', s('tn', '2,5')],
    ['de', '1,2,3', '1,2,3'],
    ['en', '1,234.5', s('tn', '1,234.5')],
    ['en', '1.234,5', `${s('tn', '1.234')}${s('to', ',')}${s('tn', '5')}`],
    ['en', '1,234,56', `${s('tn', '1')}${s('to', ',')}${s('tn', '234')}${s('to', ',')}${s('tn', '56')}`],
    ['en', '2E-3', s('tn', '2E-3')],
  ];
  for (const [lang, run, want] of cases) {
    setLang(lang);
    assert.equal(numRunHtml(run), want, `${lang} ${run}`);
  }
});

test('a conversion word or arrow has a target only before a unit, "%" or "1/"', () => {
  const cases = [
    [' m', true], ['€', true], [' %', true], [' 1 / s', true], [' °C', true], ['U/min', true],
    [' abc', false], [' 5', false], ['', false], [' (m)', false], [' kg2', true],
  ];
  for (const [after, want] of cases) assert.equal(convTarget(after), want, after);
  assert.equal(hlCode('5 kg in g', none), `${s('tn', '5')} ${s('tu', 'kg')} ${s('tk', 'in')} ${s('tu', 'g')}`);
});

test('hanging indent by the marker or the indentation', () => {
  const cases = [
    ['- item', 2], ['12. item', 4], ['  - [ ] x', 8], ['\tText', 4], ['  Text', 2], ['\t- x', 3],
    ['[x] done', 4], ['# Kopf', 0], ['  ## Kopf', 0], ['Text', 0], ['', 0],
  ];
  for (const [raw, n] of cases) {
    assert.equal(hang(raw), n ? `padding-left:${n}ch;text-indent:-${n}ch` : '', JSON.stringify(raw));
  }
});

test('escaping', () => {
  assert.equal(esc(`<b class="x">&'`), `&lt;b class="x"&gt;&amp;'`);
  assert.ok(new RegExp(escRe('a.b*(c)[d]$^|/\\-')).test('a.b*(c)[d]$^|/\\-'));
  assert.ok(!new RegExp(escRe('a.b')).test('axb'));
});

test('search marks in list texts', () => {
  assert.equal(markHTML('Miete & Strom', ['&']), 'Miete <mark>&amp;</mark> Strom');
  assert.equal(markHTML('Miete & Strom', ['strom']), 'Miete &amp; <mark>Strom</mark>');
  assert.equal(markHTML('<b>', []), '&lt;b&gt;');
  // The first listed term wins where two start together; hits never overlap.
  assert.equal(markHTML('kgkg', ['kgk', 'kg']), '<mark>kgk</mark>g');
  assert.equal(markHTML('kgkg', ['kg', 'kgk']), '<mark>kg</mark><mark>kg</mark>');
  assert.equal(markHTML('10kg', ['10kg']), '<mark>10kg</mark>');
});

test('the highlighter reads the language at each call', () => {
  setLang('en');
  assert.equal(context.lang, 'en');
  assert.equal(hlLine('2.5 kg', none, true), `${s('tn', '2.5')} ${s('tu', 'kg')}`);
  setLang('de');
  assert.equal(hlLine('2.5 kg', none, true), `2.5 ${s('tu', 'kg')}`);
});
