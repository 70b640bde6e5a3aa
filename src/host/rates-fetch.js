// The only module that fetches: the two exchange-rate services, read into one rates record.
import { RATE_SERVICES } from './rate-services.js';
import { SHELL } from './shell.js';

const REQUESTS = {
  fiat: '/v1/latest?base=EUR',
  crypto: '/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=eur',
};
const COINS = [
  ['bitcoin', 'BTC'],
  ['ethereum', 'ETH'],
];

// The automation build hands the page the base addresses of local stand-in services.
export function serviceUrls(overrides = SHELL?.rateServices) {
  const bases = { ...RATE_SERVICES, ...overrides };
  const url = (name) => bases[name].replace(/\/+$/, '') + REQUESTS[name];
  return { fiat: url('fiat'), crypto: url('crypto') };
}

async function getJson(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: status ${response.status}`);
  return response.json();
}

const positive = (x) => typeof x === 'number' && Number.isFinite(x) && x > 0;
const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

// The fiat answer gives units per euro, the record holds euros per unit. None without a
// usable rate: storing that would wipe every stored rate.
function readFiat(answer) {
  const rates = isRecord(answer) && isRecord(answer.rates) ? Object.entries(answer.rates) : [];
  const eur = rates.filter(([, v]) => positive(v) && positive(1 / v)).map(([code, v]) => [code, 1 / v]);
  if (!eur.length) return null;
  return { date: typeof answer.date === 'string' ? answer.date : undefined, eur };
}

// Euros per coin, as given.
function readCoins(answer) {
  const price = (id) => (isRecord(answer) && isRecord(answer[id]) ? answer[id].eur : undefined);
  return COINS.filter(([id]) => positive(price(id))).map(([id, code]) => [code, price(id)]);
}

// The fiat service first; a failing crypto service only leaves the coins out.
export async function fetchRates(urls = serviceUrls()) {
  const fiat = readFiat(await getJson(urls.fiat));
  if (!fiat) throw new Error(`${urls.fiat}: no exchange rates in the answer`);
  const coins = readCoins(await getJson(urls.crypto).catch(() => null));
  return { date: fiat.date, fetched: Date.now(), eur: Object.fromEntries([...fiat.eur, ...coins]) };
}
