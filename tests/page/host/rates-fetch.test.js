import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fetchRates, serviceUrls } from '../../../src/host/rates-fetch.js';
import { RATE_SERVICES } from '../../../src/host/rate-services.js';
import { CRYPTO_ANSWER, FIAT_ANSWER, deadBase, standIn } from './rates-stand-in.js';

const FIAT_REQUEST = '/v1/latest?base=EUR';
const CRYPTO_REQUEST = '/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=eur';
const FIAT_EUR = { GBP: 1.25, USD: 0.8, CHF: 2, XAU: 1 / 0.0004 };

test('each service is asked on its base with its fixed path and query', () => {
  assert.deepEqual(serviceUrls(), {
    fiat: `${RATE_SERVICES.fiat}${FIAT_REQUEST}`,
    crypto: `${RATE_SERVICES.crypto}${CRYPTO_REQUEST}`,
  });
  const cases = [
    [{ fiat: 'http://127.0.0.1:9000/' }, 'http://127.0.0.1:9000', RATE_SERVICES.crypto],
    [{ crypto: 'http://127.0.0.1:9001/coins' }, RATE_SERVICES.fiat, 'http://127.0.0.1:9001/coins'],
    [{ fiat: 'http://a.test', crypto: 'http://b.test//' }, 'http://a.test', 'http://b.test'],
  ];
  for (const [overrides, fiat, crypto] of cases) {
    assert.deepEqual(serviceUrls(overrides), { fiat: fiat + FIAT_REQUEST, crypto: crypto + CRYPTO_REQUEST });
  }
});

async function services(t, fiatReply, cryptoReply) {
  const onEnd = (fn) => t.after(fn);
  const fiat = await standIn(onEnd, fiatReply);
  const crypto = await standIn(onEnd, cryptoReply);
  return { fiat, crypto, urls: serviceUrls({ fiat: fiat.base, crypto: crypto.base }) };
}

test('both services answer: euros per unit for every positive rate, coin prices unchanged', async (t) => {
  const { fiat, crypto, urls } = await services(t, { body: FIAT_ANSWER }, { body: CRYPTO_ANSWER });
  const before = Date.now();
  const record = await fetchRates(urls);
  assert.deepEqual(record.eur, { ...FIAT_EUR, BTC: 50000, ETH: 2500 });
  assert.equal(record.date, '2025-12-19');
  assert.ok(record.fetched >= before && record.fetched <= Date.now());
  for (const [service, url] of [[fiat, FIAT_REQUEST], [crypto, CRYPTO_REQUEST]]) {
    assert.deepEqual(service.seen.map(({ method, url: u, body }) => [method, u, body]), [['GET', url, '']]);
    assert.equal(service.seen[0].headers['content-type'], undefined);
  }
});

test('a failing crypto service leaves the coins without rate and the download still succeeds', async (t) => {
  const replies = [
    { status: 500, body: CRYPTO_ANSWER },
    { status: 429, body: { status: { error_code: 429 } } },
    { body: '{"bitcoin": {"eur": 50000' },
    { body: { error: 'rate limit' } },
    { body: { bitcoin: { eur: '50000' }, ethereum: 2500 } },
    { body: 'null' },
  ];
  for (const reply of replies) {
    const { urls } = await services(t, { body: FIAT_ANSWER }, reply);
    assert.deepEqual((await fetchRates(urls)).eur, FIAT_EUR, JSON.stringify(reply));
  }
  const dead = await deadBase();
  const { urls } = await services(t, { body: FIAT_ANSWER }, { body: CRYPTO_ANSWER });
  assert.deepEqual((await fetchRates({ ...urls, crypto: dead + CRYPTO_REQUEST })).eur, FIAT_EUR);
});

test('a failing fiat service fails the download, and the crypto service is not asked', async (t) => {
  const replies = [
    { status: 503, body: FIAT_ANSWER },
    { status: 404, body: { message: 'not found' } },
    { body: '<html>maintenance</html>' },
    { body: { date: '2025-12-19' } },
    { body: { date: '2025-12-19', rates: { USD: 0, GBP: -1, CHF: '0.9' } } },
    { body: { date: '2025-12-19', rates: [1.1, 0.9] } },
    { body: { date: '2025-12-19', rates: {} } },
    { body: 'null' },
  ];
  for (const reply of replies) {
    const { crypto, urls } = await services(t, reply, { body: CRYPTO_ANSWER });
    await assert.rejects(fetchRates(urls), JSON.stringify(reply));
    assert.deepEqual(crypto.seen, [], JSON.stringify(reply));
  }
  const { crypto, urls } = await services(t, { body: FIAT_ANSWER }, { body: CRYPTO_ANSWER });
  await assert.rejects(fetchRates({ ...urls, fiat: (await deadBase()) + FIAT_REQUEST }));
  assert.deepEqual(crypto.seen, []);
});

test('the answers are read for what they hold, and nothing else', async (t) => {
  const day = '2025-12-19';
  const cases = [
    ['no date', { rates: { USD: 1.25 } }, CRYPTO_ANSWER, undefined, { USD: 0.8, BTC: 50000, ETH: 2500 }],
    ['a date that is no text', { date: 20251219, rates: { USD: 1.25 } }, {}, undefined, { USD: 0.8 }],
    ['rates that are no number, or too small to invert', { date: day, rates: { USD: 1.25, A: '0.5', B: 1e-320, C: null } }, {}, day, { USD: 0.8 }],
    ['a coin price of 0 or below', { date: day, rates: { USD: 1.25 } }, { bitcoin: { eur: 0 }, ethereum: { eur: -5 } }, day, { USD: 0.8 }],
    ['only the crypto answer gives the coins', { date: day, rates: { USD: 1.25, BTC: 4 } }, { ethereum: { eur: 2500 } }, day, { USD: 0.8, BTC: 0.25, ETH: 2500 }],
  ];
  for (const [name, fiat, crypto, date, eur] of cases) {
    const { urls } = await services(t, { body: fiat }, { body: crypto });
    const record = await fetchRates(urls);
    assert.deepEqual({ date: record.date, eur: record.eur }, { date, eur }, name);
  }
  // Codes are data: a "__proto__" code is an entry of its own, not the map's prototype.
  const { urls } = await services(t, { body: '{"rates": {"__proto__": 0.5, "USD": 1.25}}' }, { body: {} });
  const { eur } = await fetchRates(urls);
  assert.deepEqual([Object.keys(eur), Object.getPrototypeOf(eur)], [['__proto__', 'USD'], Object.prototype]);
});
