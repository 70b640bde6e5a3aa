// Base addresses of the two exchange-rate services. The build reads this file too and puts
// exactly these origins into the page's connect-src, so the two never drift apart; only the
// automation build replaces them, in both places, with stand-ins for its tests.
export const RATE_SERVICES = {
  fiat: 'https://api.frankfurter.dev',
  crypto: 'https://api.coingecko.com',
};
