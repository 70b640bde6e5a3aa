// Base addresses of the two exchange-rate services. The build reads this file too and puts
// exactly these origins into the page's connect-src, so the two never drift apart.
export const RATE_SERVICES = {
  fx: 'https://api.frankfurter.dev',
  crypto: 'https://api.coingecko.com',
};
