// The program starts with its page in the one window and answers the page through the bridge.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { freshHome, launch, program, root, scaled } from './harness.js';
import { notesOf, settingsPath, withNote } from './notes-fixture.js';

test('the page loads from the program origin in one window and names the folder load_config answers', async (t) => {
  const app = await launch(t);
  assert.equal(await app.driver.getCurrentUrl(), 'quillsum://localhost/index.html');
  assert.equal(await app.driver.getTitle(), 'Quillsum');
  assert.equal((await app.driver.getAllWindowHandles()).length, 1);
  assert.equal(await app.windowCount(), 1);
  assert.equal(
    await app.script('return document.getElementById("statusText").textContent'),
    `Gespeichert in ${notesOf(app.folders)}`,
  );
});

test('the bridge rejects unknown commands and shell operations outside the permissions', async (t) => {
  const app = await launch(t);
  assert.deepEqual(await app.settle(`window.__QUILLSUM__.invoke('Quit')`), { error: 'Command Quit not found' });
  const post = (message) =>
    app.settle(`window.webkit.messageHandlers.quillsum.postMessage(${JSON.stringify(JSON.stringify(message))})
      .then((reply) => { const [ok, value] = JSON.parse(reply); if (!ok) throw value; return value; })`);
  // A request that does not come through the main frame's script object is refused, whatever
  // it asks for; the permissions stand behind that.
  for (const operation of ['window.close', 'window.set_title', 'app.exit', 'dialog.message']) {
    assert.deepEqual(await post({ operation, args: {} }), { error: "request refused: not the page's main frame" });
  }
  assert.deepEqual(await post({ command: 'quit', args: {}, frame: 'guessed' }), { error: "request refused: not the page's main frame" });
  assert.deepEqual(await post('no object'), { error: 'malformed request' });
  assert.equal(await app.driver.getTitle(), 'Quillsum');
  // Nor can the page's own window calls close or retitle the window.
  await app.script(`document.title = 'Anders'; window.close();`);
  await app.passed();
  assert.equal(await app.windowCount(), 1);
  assert.equal(app.hasEnded(), false);
});

test('the question dialog answers from the test queue in the automation build', async (t) => {
  const app = await launch(t);
  const asked = await app.call(`
    const done = arguments[arguments.length - 1];
    window.__testDialogs = [true, '/tmp/some.txt'];
    const { dialog } = window.__QUILLSUM__;
    Promise.all([
      dialog.ask('Wirklich?', { title: 'Quillsum', kind: 'warning' }),
      dialog.save({ defaultPath: 'x.txt', filters: [{ name: 'Text', extensions: ['txt'] }] }),
      dialog.open({ directory: true }),
    ]).then((answers) => done({ answers, asked: window.__testDialogsAsked }));
  `);
  assert.deepEqual(asked.answers, [true, '/tmp/some.txt', null]);
  assert.deepEqual(
    asked.asked.map((request) => request.operation),
    ['dialog.message', 'dialog.save', 'dialog.open'],
  );
  assert.deepEqual(asked.asked[0].args, { title: 'Quillsum', kind: 'warning', message: 'Wirklich?', buttons: 'YesNo' });
});

test('without a display the program says it cannot start and aborts', () => {
  const { home } = freshHome();
  const env = { ...process.env, HOME: home };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const result = spawnSync(program.replace(/-automation$/, ''), { env, encoding: 'utf8' });
  assert.equal(result.signal, 'SIGABRT');
  assert.match(result.stderr, /^Quillsum konnte nicht gestartet werden: \S/);
});

// `make` as a newcomer runs it, not as a part of the make that may be running these tests.
function make(args, { without = [] } = {}) {
  const env = { ...process.env };
  for (const name of ['MAKEFLAGS', 'MFLAGS', 'MAKELEVEL', 'MAKEOVERRIDES', ...without]) delete env[name];
  return spawnSync('make', args, { cwd: root, env, encoding: 'utf8' });
}

test('make run without a display says so before it builds anything; an up-to-date build is quiet', (t) => {
  const { home } = freshHome();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const build = join(home, 'build');
  const run = make(['run', `BUILD=${build}`], { without: ['DISPLAY', 'WAYLAND_DISPLAY'] });
  assert.notEqual(run.status, 0);
  assert.match(run.stdout, /^make run: no display here/);
  assert.equal(existsSync(build), false, 'nothing was configured or built');

  const again = make(['build']);
  assert.equal(again.status, 0, again.stderr);
  assert.deepEqual(again.stdout.trim().split('\n'), ['Building the program and its tests in build/ ...']);
  assert.equal(again.stderr, '');
});

// What the page shows while it starts: the skeleton's texts, and the statistics.
const EARLY = `const blank = (el, text) => (text ? [] : [el.dataset.i ?? el.dataset.it ?? el.dataset.ip]);
  return {
    ready: document.documentElement.dataset.ready ?? null,
    blank: [
      ...[...document.querySelectorAll('[data-i]:not(#res *)')].flatMap((el) => blank(el, el.textContent)),
      ...[...document.querySelectorAll('[data-it]')].flatMap((el) => blank(el, el.title)),
      ...[...document.querySelectorAll('[data-ip]')].flatMap((el) => blank(el, el.placeholder)),
    ],
    stat: document.getElementById('stat').textContent,
  };`;

test('the skeleton has its texts from the start, and the statistics wait for the note', async (t) => {
  // Settings that take the host a while to read keep the page waiting for its first answer.
  const app = await launch(t, {
    prepare: (folders) => {
      withNote('Kurz', 'Summe\n5 €\n')(folders);
      mkdirSync(dirname(settingsPath(folders)), { recursive: true });
      writeFileSync(settingsPath(folders), JSON.stringify({ lang: 'de', pad: ' '.repeat(40e6) }));
    },
  });
  const final = await app.script(EARLY);
  assert.deepEqual(final, { ready: '1', blank: [], stat: '3 Zeilen · 2 Ergebnisse · 1 Seite' });
  writeFileSync(settingsPath(app.folders), JSON.stringify({ lang: 'de', pad: ' '.repeat(40e6) }));
  await app.script('location.reload()');
  // As often as the page lets a script in, until it is ready again.
  const seen = [];
  const end = Date.now() + scaled(30000);
  while (!seen.at(-1)?.ready) {
    if (Date.now() > end) throw new Error('timed out waiting for the page after the reload');
    const early = await app.script(EARLY).catch(() => null);
    if (early) seen.push(early);
  }
  for (const early of seen) {
    assert.deepEqual(early.blank, [], JSON.stringify(early));
    assert.ok(early.stat === '' || early.stat === final.stat, JSON.stringify(early));
  }
});
