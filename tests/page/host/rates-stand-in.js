// Local stand-ins for the two exchange-rate services on 127.0.0.1: each answers as its `reply`
// says at the time of the request and records every request that reaches it.
import { createServer } from 'node:http';

export const FIAT_ANSWER = {
  amount: 1,
  base: 'EUR',
  date: '2025-12-19',
  rates: { GBP: 0.8, USD: 1.25, CHF: 0.5, JPY: 0, SEK: -2, XAU: 0.0004 },
};
export const CRYPTO_ANSWER = { bitcoin: { eur: 50000 }, ethereum: { eur: 2500 }, dogecoin: { eur: 0.1 } };

// reply: { status, body } (a body that is no text is sent as JSON), or 'hang' (never answers).
export async function standIn(onEnd, reply) {
  const service = { reply, seen: [] };
  const server = createServer((request, response) => {
    const seen = { method: request.method, url: request.url, headers: request.headers, body: '', at: performance.now() };
    service.seen.push(seen);
    request.on('data', (chunk) => {
      seen.body += chunk;
    });
    request.on('end', () => {
      const now = service.reply;
      if (now === 'hang') return;
      response.writeHead(now.status ?? 200, {
        'content-type': 'application/json',
        'access-control-allow-origin': '*',
      });
      response.end(typeof now.body === 'string' ? now.body : JSON.stringify(now.body));
    });
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  onEnd(() => {
    server.closeAllConnections();
    return new Promise((done) => server.close(done));
  });
  service.base = `http://127.0.0.1:${server.address().port}`;
  return service;
}

// The address of a port where nothing listens any more.
export async function deadBase() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return `http://127.0.0.1:${port}`;
}
