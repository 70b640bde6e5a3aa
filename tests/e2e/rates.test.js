// The exchange-rate download on the real program, against two stand-in services on 127.0.0.1
// that the automation build is pointed at through its environment.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { CRYPTO_ANSWER, FIAT_ANSWER, standIn } from '../page/host/rates-stand-in.js';
import { launch, program, root, waitFor } from './harness.js';
import { notesFolder, read, settingsPath } from './notes-fixture.js';
import { notices, watchPage } from './page-watch.js';

const NOTE = '# Kurse\n10 GBP in €\n1 BTC in €\n2 CHF in €\n3 USD in €\n';
const FIAT_PATH = '/v1/latest?base=EUR';
const CRYPTO_PATH = '/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=eur';
const NO_RATE = (code) => `⚠ Kein Kurs für ${code} – Datei → Wechselkurse oder Zeile „1 ${code} = … €“`;

// Both stand-ins, and the program started against them with one note of currency lines.
async function ratesApp(t, fiatReply, cryptoReply) {
  const onEnd = (fn) => t.after(fn);
  const fiat = await standIn(onEnd, fiatReply);
  const crypto = await standIn(onEnd, cryptoReply);
  const app = await launch(t, {
    prepare: notesFolder([['Kurse', NOTE]]),
    env: { QUILLSUM_FIAT_RATES_BASE: fiat.base, QUILLSUM_CRYPTO_RATES_BASE: `${crypto.base}/` },
  });
  await watchPage(app);
  return { app, fiat, crypto };
}

// The results column of the note's four currency lines.
const results = (app) =>
  app.script('return [1, 2, 3, 4].map((i) => document.querySelector(`#res [data-i="${i}"]`).textContent)');
const label = (app) => app.script('return document.getElementById("ratesDate").textContent');
const storedRates = (app) => JSON.parse(read(settingsPath(app.folders)) ?? '{}').rates;
const pickRates = async (app) => {
  await (await app.driver.findElement(By.css('#fileBtn'))).click();
  await (await app.driver.findElement(By.css('#fileMenu [data-act="rates"]'))).click();
};
const lastNotice = async (app) => (await notices(app)).at(-1);
// One run of the menu entry, until its last notice.
async function download(app, outcome) {
  const before = (await notices(app)).length;
  await pickRates(app);
  await waitFor(async () => (await notices(app)).slice(before).includes(outcome), `the notice “${outcome}”`);
  return (await notices(app)).slice(before);
}

test('the download against the stand-ins: both answer, then the crypto service fails', async (t) => {
  const { app, fiat, crypto } = await ratesApp(t, { body: FIAT_ANSWER }, { body: CRYPTO_ANSWER });
  const policy = await app.call(`const done = arguments[arguments.length - 1];
    fetch('/index.html').then((response) => done(response.headers.get('content-security-policy')));`);
  assert.ok(policy.endsWith(`; connect-src quillsum: quillsum://localhost ${fiat.base} ${crypto.base}`), policy);
  assert.equal(await label(app), 'noch nie');
  assert.deepEqual(await results(app), [NO_RATE('GBP'), NO_RATE('BTC'), NO_RATE('CHF'), NO_RATE('USD')]);

  assert.deepEqual(await download(app, 'Kurse vom 19.12.2025 geladen'), ['Lade Wechselkurse …', 'Kurse vom 19.12.2025 geladen']);
  assert.deepEqual(await results(app), ['12,50 €', '50.000,00 €', '4,00 €', '2,40 €']);
  assert.equal(await label(app), '19.12.2025');
  assert.match(await app.script('return document.getElementById("stat").textContent'), / · Kurse 19\.12\.2025$/);
  await waitFor(() => storedRates(app)?.date === '2025-12-19', 'the rates in the settings file');
  const stored = storedRates(app);
  assert.deepEqual(stored.eur, { GBP: 1.25, USD: 0.8, CHF: 2, XAU: 1 / 0.0004, BTC: 50000, ETH: 2500 });
  assert.equal(typeof stored.fetched, 'number');
  // Plain GETs, the rate service first.
  const [asked] = fiat.seen;
  assert.deepEqual([asked.method, asked.url, asked.body], ['GET', FIAT_PATH, '']);
  assert.deepEqual([crypto.seen[0].method, crypto.seen[0].url], ['GET', CRYPTO_PATH]);
  assert.ok(asked.at < crypto.seen[0].at);

  fiat.reply = { body: { date: '2025-12-22', rates: { GBP: 0.5, CHF: 0.5 } } };
  crypto.reply = { status: 500, body: CRYPTO_ANSWER };
  assert.deepEqual(await download(app, 'Kurse vom 22.12.2025 geladen'), ['Lade Wechselkurse …', 'Kurse vom 22.12.2025 geladen']);
  // Nothing carried over: the coins and the dollar lost their rates with the old record.
  assert.deepEqual(await results(app), ['20,00 €', NO_RATE('BTC'), '4,00 €', NO_RATE('USD')]);
  assert.equal(await label(app), '22.12.2025');
  await waitFor(() => storedRates(app)?.date === '2025-12-22', 'the new rates in the settings file');
  assert.deepEqual(storedRates(app).eur, { GBP: 2, CHF: 2 });
});

test('a failing rate service, or one answering without rates, changes nothing and says so', async (t) => {
  const { app, fiat, crypto } = await ratesApp(t, { body: FIAT_ANSWER }, { body: CRYPTO_ANSWER });
  await download(app, 'Kurse vom 19.12.2025 geladen');
  await waitFor(() => storedRates(app)?.date === '2025-12-19', 'the rates in the settings file');
  const settings = read(settingsPath(app.folders));
  const shown = await results(app);
  const fail = 'Kurse konnten nicht geladen werden – keine Internetverbindung?';
  const replies = [
    { status: 503, body: FIAT_ANSWER },
    { body: '<html>Wartung</html>' },
    { body: { amount: 1, base: 'EUR', date: '2025-12-23' } },
    { body: { date: '2025-12-23', rates: { GBP: 0, USD: -1 } } },
  ];
  for (const reply of replies) {
    fiat.reply = reply;
    const asked = crypto.seen.length;
    assert.deepEqual(await download(app, fail), ['Lade Wechselkurse …', fail], JSON.stringify(reply));
    assert.deepEqual(await results(app), shown, JSON.stringify(reply));
    assert.equal(await label(app), '19.12.2025');
    assert.equal(crypto.seen.length, asked, 'no crypto request after a failed rate request');
  }
  // Past a save run that a failure might have started.
  await app.passed(800);
  assert.equal(read(settingsPath(app.folders)), settings);
});

test('a service that never answers leaves the page usable, and a later run still decides', async (t) => {
  const { app, fiat } = await ratesApp(t, 'hang', { body: CRYPTO_ANSWER });
  await pickRates(app);
  await waitFor(() => fiat.seen.length === 1, 'the hanging request');
  assert.equal(await lastNotice(app), 'Lade Wechselkurse …');
  // The loading notice goes after its usual time; typing goes on, with the rates as they were.
  await waitFor(() => app.script('return !document.getElementById("toast").classList.contains("show")'), 'the notice to hide');
  await (await app.driver.findElement(By.id('ed'))).click();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
  await app.driver.actions().sendKeys('2 GBP + 3 GBP').perform();
  const typed = () => app.script('return document.querySelector(`#res [data-i="5"]`)?.textContent');
  await waitFor(async () => (await typed()) === '5,00 £', 'the typed line evaluated');
  assert.deepEqual(await results(app), [NO_RATE('GBP'), NO_RATE('BTC'), NO_RATE('CHF'), NO_RATE('USD')]);
  assert.equal(await label(app), 'noch nie');

  fiat.reply = { body: FIAT_ANSWER };
  assert.deepEqual(await download(app, 'Kurse vom 19.12.2025 geladen'), ['Lade Wechselkurse …', 'Kurse vom 19.12.2025 geladen']);
  assert.equal(await label(app), '19.12.2025');
  assert.deepEqual((await results(app)).slice(0, 3), ['12,50 €', '50.000,00 €', '4,00 €']);
});

test('only the automation build knows the variables that point it at stand-ins', () => {
  for (const name of ['QUILLSUM_FIAT_RATES_BASE', 'QUILLSUM_CRYPTO_RATES_BASE']) {
    assert.ok(readFileSync(program).includes(name), `${name} in the automation build`);
    assert.ok(!readFileSync(join(root, 'build', 'quillsum')).includes(name), `${name} in the product`);
  }
});
