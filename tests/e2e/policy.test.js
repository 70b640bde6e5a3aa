// The content-security policy and the navigation refusal, seen from inside the page.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { RATE_SERVICES } from '../../src/host/rate-services.js';
import { launch, python, root, waitFor } from './harness.js';

// A local server that counts what reaches it: a blocked request never arrives.
async function countingServer(t) {
  const seen = [];
  const server = createServer((request, response) => {
    seen.push(request.url);
    response.end('reached');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  t.after(() => new Promise((done) => server.close(done)));
  return { address: `http://127.0.0.1:${server.address().port}`, seen };
}

test('the page files arrive with the policy: hash in script-src only, style-src as written', async (t) => {
  const app = await launch(t);
  const script = readFileSync(join(root, 'build', 'generated', 'page', 'app.js'));
  const hash = `'sha256-${createHash('sha256').update(script).digest('base64')}'`;
  const rates = Object.values(RATE_SERVICES).map((address) => new URL(address).origin);
  const policy = await app.call(`
    const done = arguments[arguments.length - 1];
    fetch('/index.html').then((response) => done(response.headers.get('content-security-policy')), (error) => done(String(error)));
  `);
  assert.equal(
    policy,
    [
      "default-src 'self'",
      `script-src 'self' ${hash}`,
      "style-src 'self' 'unsafe-inline'",
      "img-src 'self' data:",
      "font-src 'self'",
      `connect-src quillsum: quillsum://localhost ${rates.join(' ')}`,
    ].join('; '),
  );
});

test('inline scripts do not run; inline styles and data: images do; other origins are unreachable', async (t) => {
  const app = await launch(t);
  const server = await countingServer(t);
  const result = await app.call(
    `const done = arguments[arguments.length - 1];
     const address = arguments[0];
     const inline = document.createElement('script');
     inline.textContent = 'window.__inlineRan = true';
     document.body.append(inline);

     const styled = document.createElement('div');
     styled.setAttribute('style', 'padding-left: 7px');
     const sheet = document.createElement('style');
     sheet.textContent = '#styled2 { margin-left: 9px }';
     const styled2 = document.createElement('div');
     styled2.id = 'styled2';
     document.body.append(styled, sheet, styled2);

     const load = (src) => new Promise((resolve) => {
       const image = new Image();
       image.onload = () => resolve(image.naturalWidth);
       image.onerror = () => resolve('blocked');
       image.src = src;
     });
     const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
     Promise.all([
       load(png),
       load(address + '/image.png'),
       fetch(address + '/data').then(() => 'reached', () => 'blocked'),
       fetch('https://example.com/').then(() => 'reached', () => 'blocked'),
     ]).then(([dataImage, remoteImage, local, remote]) => done({
       inlineRan: window.__inlineRan === true,
       padding: getComputedStyle(styled).paddingLeft,
       margin: getComputedStyle(styled2).marginLeft,
       dataImage, remoteImage, local, remote,
     }));`,
    server.address,
  );
  assert.deepEqual(result, {
    inlineRan: false,
    padding: '7px',
    margin: '9px',
    dataImage: 1,
    remoteImage: 'blocked',
    local: 'blocked',
    remote: 'blocked',
  });
  assert.deepEqual(server.seen, []);
});

test('the web view never leaves the program page', async (t) => {
  const app = await launch(t);
  const server = await countingServer(t);
  const page = 'quillsum://localhost/index.html';
  const attempts = [
    `location.href = arguments[0] + '/away'`,
    `location.href = 'file:///etc/hostname'`,
    `const link = document.createElement('a'); link.href = arguments[0] + '/link'; document.body.append(link); link.click()`,
    `window.open(arguments[0] + '/popup')`,
    `const form = document.createElement('form'); form.method = 'post'; form.action = arguments[0] + '/form';
     document.body.append(form); form.submit()`,
  ];
  for (const attempt of attempts) {
    await app.script(attempt, server.address);
    await app.passed();
    assert.equal(await app.driver.getCurrentUrl(), page, attempt);
  }
  assert.equal((await app.driver.getAllWindowHandles()).length, 1);
  assert.deepEqual(server.seen, []);
  // The page is still the live one, with its bridge.
  await waitFor(() => app.script('return document.documentElement.dataset.ready'), 'the page');
});

// Drags one address from a window in the screen's corner and drops it on the page.
async function drop(app, address) {
  const source = await app.helper(python, [join(root, 'tests', 'e2e', 'drag-source.py'), address]);
  let ended = false;
  source.stdout.on('data', (chunk) => {
    ended ||= String(chunk).includes('ended');
  });
  await app.xdotool('mousemove', '60', '60', 'mousedown', '1');
  for (let x = 90; x <= 690; x += 40) await app.xdotool('mousemove', String(x), String(Math.min(400, x)));
  await app.xdotool('mouseup', '1');
  await waitFor(() => ended, 'the end of the drag');
  await app.passed();
}

test('a dropped file or link does not replace the page', async (t) => {
  const server = await countingServer(t);
  for (const kind of ['file', 'link']) {
    const app = await launch(t);
    const file = join(app.folders.home, 'dropped.txt');
    writeFileSync(file, 'dropped');
    const address = kind === 'file' ? pathToFileURL(file).href : `${server.address}/dropped`;
    await app.script(`window.__dragged = false; addEventListener('dragenter', () => { window.__dragged = true; });`);
    await drop(app, address);
    // The drag did reach the page, and the page stayed.
    assert.equal(await app.script('return window.__dragged'), true, kind);
    assert.equal(await app.driver.getCurrentUrl(), 'quillsum://localhost/index.html', kind);
  }
  assert.deepEqual(server.seen, []);
});
