import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { context } from '../../src/context.js';
import { evaluate, codeOf, HEAD_RE, LIST_RE, LABEL_RE, LINE_MAX } from '../../src/engine/evaluate.js';
import { applyRates } from '../../src/engine/rates.js';
import { UNITS } from '../../src/engine/units.js';
import { setLang } from '../../src/engine/options.js';
import { inLang, errIn, readsBack } from './lang.js';

// Every result the tests below are shown, with its language, to be read back at the end.
const RESULTS = [];

// Each line as the results column shows it: null, its text, or "!" and the error.
const shown = (r, lang = 'de') => r.lines.map((e) => {
  if (e === null) return null;
  if (e.err !== undefined) return `!${e.err}`;
  RESULTS.push([e.text, lang]);
  return e.text;
});
const run = (lines, lang = 'de') => inLang(lang, () => shown(evaluate(lines.join('\n')), lang));
const one = (line, lang = 'de') => run([line], lang)[0];
const err = (key, ...args) => errIn('de', key, ...args);

function setRates(eur) {
  context.state.rates = eur && { date: '2025-12-19', fetched: 0, eur };
  applyRates();
}

afterEach(() => setRates(null));

const EXAMPLE = [
  '# Kosten Ersatzteile',
  '- Dichtungssatz 4 * 18,50 €',
  '- Zylinder 245 €',
  '- Arbeitszeit 2,5 h * 68 €/h',
  'Summe',
  'Brutto: Summe + 19 %',
  'Pro Teil: vor / 3',
  '',
  '1 USD = 0,86 €',
  'Ventilblock 1.240 $ in €',
  'Rabatt = 3 %',
  'vor Ort prüfen',
];

test('the worked example gives its results, marks and count', () => {
  const r = inLang('de', () => evaluate(EXAMPLE.join('\n')));
  assert.deepEqual(shown(r), [
    null, '74,00 €', '245,00 €', '170,00 €', '489,00 €', '581,91 €', '193,97 €', null,
    '0,86 €', '1.066,40 €', '3 %', null,
  ]);
  assert.equal(r.count, 9);
  assert.deepEqual([...r.names], ['Rabatt']);
  assert.deepEqual(r.lines.map((e) => e && [e.agg, e.rate, e.name]).filter(Boolean), [
    [false, false, null], [false, false, null], [false, false, null], [true, false, null],
    [true, false, null], [false, false, null], [false, true, null], [false, false, null],
    [false, false, 'Rabatt'],
  ]);
  assert.deepEqual(r.lines[1], { text: '74,00 €', num: '74,00', name: null, agg: false, rate: false });
});

test('a CRLF note computes exactly as the LF note', () => {
  const lines = [...EXAMPLE, 'x = 5', 'x * 2', '1 USD = 0,9 €', '10 $ in €'];
  const lf = inLang('de', () => evaluate(lines.join('\n')));
  const crlf = inLang('de', () => evaluate(lines.join('\r\n')));
  assert.deepEqual(crlf, lf);
  assert.deepEqual(shown(crlf).slice(-4), ['5', '10', '0,90 €', '9,00 €']);
  assert.deepEqual(run(['- 5 =\r', '# Titel\r', 'Kraft: 6 bar * 8 cm²\r']), ['5', null, '480 N']);
});

test('line kinds: headings, list markers, check boxes, comments, labels, trailing "="', () => {
  const cases = [
    ['', null],
    ['   \t', null],
    ['- 5 + 3', '8'],
    ['-5 + 3', '-2'],
    ['* 2 m', '2 m'],
    ['• 3 kg', '3 kg'],
    ['1. 5 kg', '5 kg'],
    ['2) 4 s', '4 s'],
    ['[x] 5 Stk', '5 Stk'],
    ['- [ ] 2 h', '2 h'],
    ['  1. [X] 7', '7'],
    ['1.5 kg', null],
    ['# Kosten 5 €', null],
    ['###### 5', null],
    ['####### 5', '5'],
    ['#Kosten 5 €', '5,00 €'],
    ['5 + 3 // Summe', '8'],
    ['// 5 + 3', null],
    ['Kraft: 6 bar * 8 cm²', '480 N'],
    ['Termin 10:30', '30'],
    ['10:30', err('eUnexpected', '30')],
    ['a = b: 5', '5'],
    ['5 + 3 =', '8'],
    ['5 + 3 =   ', '8'],
    ['Notiz:', null],
    ['3 Äpfel und 4 Birnen', null],
    ['Preis 5 € + 3 m', null],
    ['5 € + 3 m', err('eUnits', '€', 'm')],
  ];
  for (const [line, want] of cases) assert.equal(one(line), want, line);
});

test('the line patterns', () => {
  assert.ok(HEAD_RE.test('  ## Titel') && HEAD_RE.test('#') && !HEAD_RE.test('#Tag'));
  assert.deepEqual([...LIST_RE.exec('  - [x] Tee')], ['  - [x] ', '  ', '-', undefined, undefined, '[x]']);
  assert.deepEqual([...LIST_RE.exec('12) rest')], ['12) ', '', undefined, '12', ')', undefined]);
  assert.equal(LIST_RE.exec('-5')[0], '');
  assert.equal(LABEL_RE.exec('Kraft: 6 bar')[0], 'Kraft: ');
  assert.equal(LABEL_RE.exec('10:30'), null);
  assert.equal(LABEL_RE.exec('a = b: 5'), null);
  assert.deepEqual(codeOf('- 5 € // Notiz'), { code: '5 € ' });
  assert.deepEqual(codeOf(' '), { blank: true });
  assert.deepEqual(codeOf('# x'), { heading: true });
});

test('variables and reserved words', () => {
  assert.deepEqual(run(['x = 4', 'x =', 'y =', 'x * 2']), ['4', '4', null, '8']);
  assert.deepEqual(run(['Preis = 5', 'preis * 2']), ['5', null]);
  assert.deepEqual(run(['t = 5', '2 t', 't * 2', 'mio = 3', 'mio + 1']), ['5', '2 t', '10', '3', '4']);
  assert.deepEqual(run(['m = 5', 'm * 2']), ['5', '10']);
  const cases = [
    ['x = Hallo', err('eNoValue')],
    ['x =', null],
    ['Summe = 5', err('eReserved', 'Summe')],
    ['PI = 3', err('eReserved', 'PI')],
    ['Total = Summe', err('eReserved', 'Total')],
    ['Wurzel = 2', err('eReserved', 'Wurzel')],
    ['x = Preis 5 € + 3 m', err('eUnits', '€', 'm')],
    ['x == 5', null],
    ['y = 2 == 2', err('eUnexpected', '=')],
  ];
  for (const [line, want] of cases) assert.equal(one(line), want, line);
});

test('an infinite assignment shows eInvalid and keeps the value', () => {
  const r = inLang('de', () => evaluate('x = 10^400\nx + 1\n5'));
  assert.deepEqual(shown(r), [err('eInvalid'), err('eInvalid'), '5']);
  assert.deepEqual([...r.names], ['x']);
  assert.equal(r.count, 1);
});

test('blocks, sums, averages and the previous result', () => {
  assert.deepEqual(run(['5 €', '3 €', 'Summe', 'Summe', 'Schnitt']), ['5,00 €', '3,00 €', '8,00 €', '8,00 €', '4,00 €']);
  assert.deepEqual(run(['5', '# Neu', 'Summe', 'Schnitt', 'vor']), ['5', null, '0', '0', '0']);
  assert.deepEqual(run(['100 €', '19 %', 'OEE = 82 %', 'Summe', 'Brutto: Summe + 19 %']), [
    '100,00 €', '19 %', '82 %', '100,00 €', '119,00 €',
  ]);
  assert.deepEqual(run(['2', 'Text ohne Zahl', '5 m + 1 kg', '// x', '3', 'Summe']), [
    '2', null, err('eUnits', 'm', 'kg'), null, '3', '5',
  ]);
  assert.deepEqual(run(['5 m', '3 kg', 'Summe']), ['5 m', '3 kg', err('eUnits', 'm', 'kg')]);
  assert.deepEqual(run(['7', '', '# H', 'vor * 2', 'vor']), ['7', null, null, '14', '14']);
  assert.deepEqual(run(['vor', 'vor Ort prüfen', '4', 'vor Ort prüfen', 'vor / 2']), [
    err('ePrev'), null, '4', null, '2',
  ]);
  assert.deepEqual(run(['1 m', '2 m', 'total', 'average', 'ans'], 'en'), ['1 m', '2 m', '3 m', '1.5 m', '1.5 m']);
  assert.deepEqual(run(['5 €', '1 USD = 0,86 €', 'vor', 'Summe', 'Mittelwert']), [
    '5,00 €', '0,86 €', '5,00 €', '10,00 €', '5,00 €',
  ]);
});

test('rate lines hold from their line to the end of one evaluation', () => {
  const note = ['100 $ in €', '1 USD = 0,86 €', '100 $ in €'];
  assert.deepEqual(run(note), [err('eNoRate', 'USD', 'USD'), '0,86 €', '86,00 €']);
  assert.equal(one('100 $ in €'), err('eNoRate', 'USD', 'USD'));
  setRates({ USD: 0.9 });
  assert.deepEqual(run(note), ['90,00 €', '0,86 €', '86,00 €']);
  assert.equal(one('100 $ in €'), '90,00 €');
  assert.equal(UNITS.USD.base, 0.9);
});

test('rate line forms and errors', () => {
  const cases = [
    ['1 USD = 0,86', err('eRateUnit')],
    ['1 USD = 5 %', err('eRateUnit')],
    ['1 USD = 0,9 CHF', err('eNoRate', 'CHF', 'CHF')],
    ['1 EUR = 1,1 USD', err('eUnexpected', '=')],
    ['2 USD = 1,72 €', err('eUnexpected', '=')],
    ['1 usd = 0,86 €', null],
    ['1 kg = 1000 g', err('eUnexpected', '=')],
    ['1 $ = 0,86 €', '0,86 €'],
    ['1 BTC = 50.000 €', '50.000,00 €'],
    ['1 USD2 = 0,86 €', err('eUnexpected', '=')],
  ];
  for (const [line, want] of cases) assert.equal(one(line), want, line);
  const r = inLang('de', () => evaluate('1 USD = 0,86 €\n5 €\n5 m + 3 kg'));
  assert.equal(r.count, 2);
  assert.equal(r.lines[0].rate, true);
  assert.deepEqual(run(['1 CHF = 1,05 €', '1 USD = 0,9 CHF', '100 USD in €', '5 €', 'Summe']), [
    '1,05 €', '0,90 CHF', '94,50 €', '5,00 €', '99,50 €',
  ]);
});

test('min and max with a currency that has no rate raise the missing-rate error', () => {
  assert.equal(one('max(1; 5 USD)'), err('eNoRate', 'USD', 'USD'));
  assert.equal(one('min(2; 3 CHF; 1)'), err('eNoRate', 'CHF', 'CHF'));
  assert.equal(one('max(5 USD; 3 USD)'), '5,00 $');
  setRates({ USD: 0.9, CHF: 1.05 });
  assert.equal(one('max(1; 5 USD)'), '5,00 $');
  assert.equal(one('max(3 m; 1)'), err('eUnits', 'm', 'Zahl'));
  assert.equal(one('max(1; 3 m)'), '3 m');
});

test('English notes read English numbers and messages', () => {
  assert.deepEqual(run(['Labour 2.5 h * 68 €/h', 'price = 1,240 $', '1 USD = 0.86 €', 'price in €', '5 m + 3 s'], 'en'), [
    '170.00 €', '1,240.00 $', '0.86 €', '1,066.40 €', '!Units don’t match: m and s',
  ]);
});

test('entries match the line count and errors other than calculation errors show eGeneric', () => {
  const r = inLang('de', () => evaluate('\n\n5\n'));
  assert.equal(r.lines.length, 4);
  assert.deepEqual(shown(r), [null, null, '5', null]);
  assert.equal(r.count, 1);
  assert.equal(one('0 * -1'), '0');
});

test('long lines end as text lines or errors', () => {
  // Each line at its full length is past the limit; cut to the limit it is read as ever.
  const cases = [
    ['de', (n) => 'Wort 5 m + '.repeat(n / 11) + 'x', null],
    ['de', (n) => 'a'.repeat(n), null],
    ['de', (n) => '='.repeat(n / 2) + ' '.repeat(n / 2), null],
    ['de', (n) => 'x =' + ' '.repeat(n - 5) + '5\u2028', null],
    ['de', (n) => '1 USD =' + ' '.repeat(n - 11) + '5 €\u2028', err('eUnexpected', '=')],
    ['de', (n) => '1' + '.234'.repeat(n / 4 - 1) + '.', err('eInvalid')],
    ['en', (n) => '1' + ',234'.repeat(n / 4 - 1) + ',12', errIn('en', 'eUnexpected', ',')],
    ['en', (n) => '1,2'.repeat(n / 3), errIn('en', 'eUnexpected', ',')],
  ];
  for (const [lang, make, want] of cases) {
    const line = make(LINE_MAX - 10);
    assert.ok(line.length <= LINE_MAX, `${line.length}`);
    assert.deepEqual(run([line], lang), [want], `${lang} ${line.slice(0, 12)}…`);
    assert.deepEqual(run([make(300000)], lang), [errIn(lang, 'eTooLong')], `${lang} ${line.slice(0, 12)}… long`);
  }
});

test('powers as results write them read as powers of their unit', () => {
  assert.deepEqual(run([
    'f = 50 s⁻¹', 'f * 2 s', '0,2 s⁻¹', '216.000 h⁻¹ in Hz', '5 m⁴ / 5 m²', '3 m⁻¹·s⁻¹ * 2 m', '1 s⁻⁰.⁵ * 4 s^0,5',
  ]), ['50 s⁻¹', '100', '0,2 s⁻¹', '60 Hz', '1 m²', '6 s⁻¹', '4']);
});

test('a conversion into words the engine does not know fails, naming the first of them', () => {
  const cases = [
    ['de', '100 km/h in mph', err('eTargetWord', 'mph')],
    ['de', 'Distance: 660 km in miles', err('eTargetWord', 'miles')],
    ['de', '2 A * 30 min in C', err('eTargetWord', 'C')],
    ['de', '5 m -> Ellen und Fuß', err('eTargetWord', 'Ellen')],
    ['de', 'x = 5 m in Ellen', err('eTargetWord', 'Ellen')],
    ['en', '100 km/h in mph', errIn('en', 'eTargetWord', 'mph')],
    ['de', '5 in 1/2', err('eTarget')],
    // The Part's own example: a target that is not last is no target.
    ['de', 'Miete in Berlin 500', '500'],
    // Unknown words before the conversion make it text, as any failure among them does.
    ['de', 'Strecke 660 km in miles', null],
    ['de', 'Ich fahre in Urlaub', null],
    ['de', '5 m in cm', '500 cm'],
    ['de', '1 in 20.12.2025', '1'],
    ['de', 'vor in Berlin', null],
    ['de', '10 - in Berlin', null],
  ];
  for (const [lang, line, want] of cases) assert.equal(one(line, lang), want, `${lang} ${line}`);
});

test('a number in the other notation beside an operator fails, naming it and the decimal separator', () => {
  const cases = [
    ['de', '2 * 1.25 €', err('eNotation', '1.25', ',')],
    ['de', '8 * 7.5 kg in g', err('eNotation', '7.5', ',')],
    ['de', 'Preis 1.5 + 2', err('eNotation', '1.5', ',')],
    ['de', '-1.5 €', err('eNotation', '1.5', ',')],
    ['de', 'x = 2 * 1.5', err('eNotation', '1.5', ',')],
    ['de', '1 USD = 2 * 0.43 €', err('eNotation', '0.43', ',')],
    ['de', '1 USD = 0.86 €', err('eNotation', '0.86', ',')],
    ['de', 'Preis = 1.25 €', err('eNotation', '1.25', ',')],
    ['de', 'Preis = 2 €', '2,00 €'],
    ['en', '2 * 1.234.567,89', errIn('en', 'eNotation', '1.234.567,89', '.')],
    // Text stays text: no operator beside the run, or a run that is no number in either notation.
    ['de', 'Seite 4.9', null],
    ['de', 'Version 1.5 kostet 5 €', '5,00 €'],
    ['de', 'Urlaub 20.12.2025 - 3.1.2026', null],
    ['en', 'Release 1.2.3 + 4', '4'],
    ['de', '2 * 1,25 €', '2,50 €'],
  ];
  for (const [lang, line, want] of cases) assert.equal(one(line, lang), want, `${lang} ${line}`);
});

test('a currency sign right before a number is its unit, also in sums', () => {
  assert.deepEqual(run(['Rent: £950', '- Bread £1.40', '- Milk £0.90', 'Sum', '', 'Phone $25', '€3.50 * 2', '£1.5k', '$ 100'], 'en'), [
    '950.00 £', '1.40 £', '0.90 £', '952.30 £', null, '25.00 $', '7.00 €', '1,500.00 £', errIn('en', 'eUnexpected', '100'),
  ]);
  assert.deepEqual(run(['€3,50', '- Brot €1,40', 'Summe', '€/h * 8 h', '£1.40']), ['3,50 €', '1,40 €', '4,90 €', '8,00 €', null]);
});

test('code past the length limit is refused, whatever the line holds around it', () => {
  const code = (n) => '2 * 3' + ' '.repeat(n - 5);
  const note = [
    code(LINE_MAX),
    'x = 5',
    code(LINE_MAX + 1),
    '€'.repeat(1000000),
    'Summe',
    '- Preis: 5 € // ' + 'Kommentar '.repeat(100000),
    '# ' + 'Überschrift '.repeat(100000),
    'x * 2',
  ];
  assert.deepEqual(run(note), [
    '6', '5', err('eTooLong'), err('eTooLong'), '11', '5,00 €', null, '10',
  ]);
  assert.deepEqual(run([code(LINE_MAX + 1)], 'en'), ['!Line too long to calculate']);
  assert.deepEqual(run([code(LINE_MAX + 1)], 'de'), ['!Zeile zu lang zum Berechnen']);
});

test('a unit power that overflows or cannot be written is no valid result', () => {
  const cases = ['1 m^1e400', '1 m^-1e308', '1 m^1e308', '(2 m)^1e300', '1 m^1e200 * 1 m^1e200', '2^1e308', '1 m^1e21'];
  for (const line of cases) assert.equal(one(line), err('eInvalid'), line);
  assert.deepEqual(run(['x = 1 m^1e400', 'x', '1 m^1e20 / 1 m^1e20', '5 m^4']), [
    err('eInvalid'), err('eInvalid'), '1', '5 m⁴',
  ]);
});

test('the scientific form of a result reads as the number it shows', () => {
  const cases = [
    ['de', '2·10⁻⁷ kg', '2·10⁻⁷ kg'],
    ['de', '1,5·10²⁰', '1,5·10²⁰'],
    ['en', '1.5·10²⁰', '1.5·10²⁰'],
    ['de', '-2·10⁻⁷ kg in g', '-0,0002 g'],
    ['de', '10⁻³ m in mm', '1 mm'],
    ['de', '10³', '1.000'],
    ['de', '2·10¹⁵ €', '2.000.000.000.000.000,00 €'],
    ['de', '(1 + 1)⁻¹', '0,5'],
    ['de', '(2 m)²⁰', '1.048.576 m²⁰'],
    ['de', '3² m', '9 m'],
    ['de', '5 m²', '5 m²'],
    ['de', '2 ⁻⁷', '2'],
    ['de', '10⁻', '10'],
    ['de', '10⁴⁰⁰', err('eInvalid')],
    ['de', 'x⁻¹', null],
  ];
  for (const [lang, line, want] of cases) assert.equal(one(line, lang), want, `${lang} ${line}`);
});

test('an unknown language counts as German, also for the evaluation', () => {
  for (const lang of ['fr', 'EN', '', null, undefined, 'constructor', '__proto__']) {
    assert.equal(setLang(lang), 'de', String(lang));
    assert.equal(context.lang, 'de');
    assert.deepEqual(shown(evaluate('1+1\n2,5 m in cm\n5 m + 3 s')), ['2', '250 cm', err('eUnits', 'm', 's')]);
  }
  assert.equal(setLang('en'), 'en');
  assert.deepEqual(shown(evaluate('2.5 m in cm'), 'en'), ['250 cm']);
  setLang('de');
});

readsBack('note results', RESULTS);
