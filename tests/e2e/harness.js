// Drives the real program under Xvfb: a free display, WebKitWebDriver on a free port, and a
// selenium session with a fresh temporary home. Everything started is stopped in t.after,
// also when the test fails.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Builder } from 'selenium-webdriver';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const program = join(root, 'build', 'quillsum-automation');
const run = promisify(execFile);
// Debian's python, which has python3-xlib and python3-gi.
export const python = '/usr/bin/python3';
// Runs one of the X helpers beside this file; -B keeps its byte code out of the tree.
const runHelper = (script, ...args) => run(python, ['-B', join(here, script), ...args]);

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// How many times longer than on an idle machine the program may take now: the variable
// QUILLSUM_TEST_SLOWNESS when it is set, else the load on each core this process may run on,
// read when a wait begins. A slow machine gets more time, never a weaker check.
const MOST_SLOWNESS = 10;
export function slowness() {
  const set = Number(process.env.QUILLSUM_TEST_SLOWNESS);
  if (set > 0) return set;
  return Math.min(MOST_SLOWNESS, Math.max(1, loadavg()[0] / availableParallelism()));
}

// A limit in milliseconds as this machine needs it now.
export const scaled = (ms) => Math.round(ms * slowness());

// `timeout` is the limit on an idle machine.
export async function waitFor(check, what, timeout = 15000) {
  const end = Date.now() + scaled(timeout);
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const started = new Set();

// Ends a process group we started; the group holds the children it spawned.
export function stop(child) {
  if (!started.delete(child) || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // already gone
  }
}
process.on('exit', () => [...started].forEach(stop));
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => process.exit(1));
}

export function start(command, args, options) {
  const child = spawn(command, args, { detached: true, ...options });
  started.add(child);
  return child;
}

// `count` processes that keep a core busy each, beside the program until test `t` ends: the
// machine as loaded as a laptop running a build.
export function busy(t, count) {
  const loops = Array.from({ length: count }, () => start(process.execPath, ['-e', 'for (;;);'], { stdio: 'ignore' }));
  t.after(() => loops.forEach(stop));
}

// Resolves with what `stream` has printed once it holds `marker`; fails if `child` ends first.
function printed(child, stream, marker, failure) {
  return new Promise((done, fail) => {
    let text = '';
    stream.on('data', (chunk) => {
      text += chunk;
      if (text.includes(marker)) done(text.trim());
    });
    child.on('exit', () => fail(new Error(failure)));
  });
}

export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'quillsum-e2e-'));
  return {
    home,
    config: join(home, '.config'),
    data: join(home, '.local', 'share'),
    documents: join(home, 'Documents'),
  };
}

// The two system languages the page is tested in, compiled once into a private locale folder:
// a fresh Debian machine has neither a German nor a British locale.
const LOCALES = { de: 'de_DE.UTF-8', en: 'en_GB.UTF-8' };
const localeDir = join(root, 'build', 'locales');

async function ensureLocale(name) {
  if (existsSync(join(localeDir, name, 'LC_CTYPE'))) return;
  const [territory, charset] = name.split('.');
  mkdirSync(localeDir, { recursive: true });
  await run('localedef', ['-i', territory, '-f', charset, join(localeDir, name)]).catch((error) => {
    // localedef warns with status 1 yet writes a usable locale
    if (!existsSync(join(localeDir, name, 'LC_CTYPE'))) throw error;
  });
}

async function localeEnv(lang) {
  const name = LOCALES[lang];
  await ensureLocale(name);
  return { LOCPATH: localeDir, LANG: name, LC_ALL: name, LANGUAGE: '' };
}

function homeEnv(folders, display, bus) {
  const env = {
    ...process.env,
    HOME: folders.home,
    DISPLAY: display,
    DBUS_SESSION_BUS_ADDRESS: bus,
    NO_AT_BRIDGE: '1',
    XDG_CONFIG_HOME: folders.config,
    XDG_DATA_HOME: folders.data,
    XDG_CACHE_HOME: join(folders.home, '.cache'),
  };
  for (const name of ['WAYLAND_DISPLAY', 'XDG_CONFIG_DIRS', 'XDG_DATA_DIRS']) delete env[name];
  return env;
}

async function startXvfb() {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const number = await printed(xvfb, xvfb.stdio[3], '\n', 'Xvfb ended before it named a display');
  return { xvfb, display: `:${number}` };
}

// A session bus of our own, so nothing autolaunches one that outlives the test.
async function startBus() {
  const bus = start('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await printed(bus, bus.stdout, '\n', 'dbus-daemon ended before it named its address');
  return { bus, address };
}

export function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function startDriver(env) {
  const port = await freePort();
  const driver = start('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  await waitFor(async () => {
    try {
      return (await fetch(`http://127.0.0.1:${port}/status`)).ok;
    } catch {
      return false;
    }
  }, 'WebKitWebDriver');
  return { driver, port };
}

// Xvfb, a session bus, WebKitWebDriver and a session of `browser` ({ browserName, binary, args })
// on them, each stop step pushed onto `stopped`.
async function startSession(stopped, folders, extra, { browserName, binary, args }) {
  const { xvfb, display } = await startXvfb();
  stopped.push(() => stop(xvfb));
  const { bus, address } = await startBus();
  stopped.push(() => stop(bus));
  const env = { ...homeEnv(folders, display, address), ...extra };
  const { driver: server, port } = await startDriver(env);
  stopped.push(() => stop(server));
  const session = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({ browserName, 'webkitgtk:browserOptions': { binary, args } })
    .build();
  stopped.push(() => session.quit().catch(() => {}));
  // WebDriver's own limit for a script, 30 s unless told.
  await session.manage().setTimeouts({ script: scaled(30000) });
  return { session, display, env };
}

// Another WebKitGTK browser (such as MiniBrowser) in a session of its own, for the benchmarks'
// peers; stopped in t.after.
export async function launchBrowser(t, browser) {
  const folders = freshHome();
  const stopped = [];
  t.after(async () => {
    for (const step of stopped.reverse()) await step();
    rmSync(folders.home, { recursive: true, force: true });
  });
  const { session, env } = await startSession(stopped, folders, {}, browser);
  return { driver: session, env, script: (body, ...args) => session.executeScript(body, ...args) };
}

// Starts the program and waits until its page has finished its start-up.
// `prepare(folders)` runs before the program starts, to lay down files; `lang` ("de" or "en") is
// the system language the program starts in (German unless given); `env` adds or replaces
// variables of the program's environment (such as PATH); `wrapper` is a command line the program
// is started through (such as one that drops the right to read every file); `folders` is the
// home of an earlier launch in the same test, to start again on its files.
export async function launch(t, { prepare, lang = 'de', env: extra = {}, wrapper = [], folders = freshHome() } = {}) {
  const stopped = [];
  t.after(async () => {
    for (const step of stopped.reverse()) await step();
    rmSync(folders.home, { recursive: true, force: true });
  });
  if (prepare) await prepare(folders);

  const statusFile = join(folders.home, 'exit-status');
  const { session, display, env } = await startSession(stopped, folders, { ...(await localeEnv(lang)), ...extra }, {
    browserName: 'quillsum',
    binary: join(here, 'record-exit.sh'),
    args: [statusFile, ...wrapper, program],
  });

  const app = {
    driver: session,
    folders,
    display,
    env,
    script: (body, ...args) => session.executeScript(body, ...args),
    // Runs an async function body in the page; `done(value)` is the last argument.
    call: (body, ...args) => session.executeAsyncScript(body, ...args),
    // Runs a page expression that gives a promise; resolves with { value } or { error }.
    settle: (expression, ...args) =>
      session.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         (${expression}).then((value) => done({ value }), (error) => done({ error }));`,
        ...args,
      ),
    // For checks that something does not happen: resolves once the page has run every timer due
    // within `ms` from now (its save delay, say) and the host has answered what they sent, and
    // what those answers sent in turn. Ordered by the page's own clock, not by a wait here.
    passed: async (ms = 0) => {
      await session.executeAsyncScript('setTimeout(arguments[arguments.length - 1], arguments[0])', ms).catch(() => {});
      for (let step = 0; step < 3; step++) {
        await session
          .executeAsyncScript(
            `const done = arguments[arguments.length - 1];
             window.__QUILLSUM__.invoke('load_config', {}).then(() => done(), () => done());`,
          )
          .catch(() => {});
      }
    },
    // How many viewable windows named "Quillsum" are on the display.
    windowCount: async () => {
      const { stdout } = await runHelper('close-window.py', display, 'Quillsum', '--count');
      return Number(stdout.trim());
    },
    // Position, size and size hints of the window, and the screen's size.
    windowHints: async () => {
      const { stdout } = await runHelper('window-hints.py', display, 'Quillsum');
      return JSON.parse(stdout);
    },
    // A helper program on the program's display, stopped with the rest; it says "ready" when it
    // is, and may read what the test writes to it.
    helper: async (command, args) => {
      const child = start(command, args, { env, stdio: ['pipe', 'pipe', 'ignore'] });
      stopped.push(() => stop(child));
      await printed(child, child.stdout, 'ready', `${command} ended before it was ready`);
      return child;
    },
    // Real input through the X server, as a user's keyboard and mouse give it.
    xdotool: (...args) => run('xdotool', args, { env }),
    // A close request as a window manager sends it.
    requestClose: () => runHelper('close-window.py', display, 'Quillsum'),
    exitStatus: () =>
      waitFor(() => existsSync(statusFile) && readFileSync(statusFile, 'utf8'), 'the program to end').then(
        (text) => Number(text.trim()),
      ),
    hasEnded: () => existsSync(statusFile),
    // The program's process id, and that of the web process it runs the page in.
    pid: () => waitFor(() => existsSync(`${statusFile}.pid`) && Number(readFileSync(`${statusFile}.pid`, 'utf8')), 'the program'),
    webProcess: async () => {
      const { stdout } = await run('ps', ['-o', 'pid=,args=', '--ppid', String(await app.pid())]);
      const line = stdout.split('\n').find((row) => row.includes('WebKitWebProcess'));
      return line ? Number(line.trim().split(/\s+/)[0]) : null;
    },
  };
  await waitFor(() => app.script('return document.documentElement.dataset.ready'), 'the page');
  return app;
}

// `launch` outside the test runner, for the benchmarks: runs `body(app)`, then stops all the
// launch started, also when `body` fails.
export const withLaunch = (options, body) => outsideTests(launch, options, body);
export const withBrowser = (browser, body) => outsideTests(launchBrowser, browser, body);

async function outsideTests(start, options, body) {
  const cleanups = [];
  try {
    return await body(await start({ after: (fn) => cleanups.push(fn) }, options));
  } finally {
    for (const fn of cleanups.reverse()) await fn();
  }
}
