// The page's layers, read from the sources: the engine stands alone, one module talks to the
// bridge, one fetches, and only dom/ glue (and the start-up) touches the document.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const src = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');
const modules = readdirSync(src, { recursive: true })
  .filter((name) => name.endsWith('.js'))
  .map((name) => ({ path: name.split('\\').join('/'), text: readFileSync(join(src, name), 'utf8') }));

const importsOf = ({ path, text }) =>
  [...text.matchAll(/\bfrom\s+'([^']+)'|\bimport\s+'([^']+)'/g)].map((m) =>
    relative(src, resolve(src, dirname(path), m[1] ?? m[2])).split('\\').join('/'),
  );
const offenders = (rule) => modules.filter(rule).map((m) => m.path);

test('the engine and the text tables import nothing of the page above them', () => {
  const above = /^(ui|store|edit|editor|view|host)\//;
  assert.deepEqual(
    offenders((m) => /^(engine|texts)\//.test(m.path) && importsOf(m).some((target) => above.test(target))),
    [],
  );
});

test('pure modules import no dom/ glue', () => {
  assert.deepEqual(
    offenders((m) => !m.path.includes('dom/') && m.path !== 'main.js' && importsOf(m).some((target) => target.includes('/dom/'))),
    [],
  );
});

test('only the host folder reaches the bridge, and only rates-fetch.js reaches the network', () => {
  assert.deepEqual(offenders((m) => /\binvoke\s*\(/.test(m.text) && !m.path.startsWith('host/')), []);
  assert.deepEqual(offenders((m) => /\bSHELL\b|__QUILLSUM__/.test(m.text) && !m.path.startsWith('host/')), []);
  assert.deepEqual(offenders((m) => /\bfetch\s*\(/.test(m.text) && m.path !== 'host/rates-fetch.js'), []);
});

test('only dom/ glue and the start-up touch the document or the window', () => {
  assert.deepEqual(
    offenders((m) => /\b(document|window)\./.test(m.text) && !m.path.includes('dom/') && m.path !== 'main.js'),
    [],
  );
});

// Writes to `name`'s fields: assignments, the array methods that change an array, Object.assign.
const writesTo = (name) =>
  new RegExp(`\\b${name}(\\.\\w+)+\\s*(=|\\+=|-=|\\|\\|=|\\?\\?=|&&=)[^=]|\\b${name}(\\.\\w+)*\\.(push|splice|pop|shift|unshift|sort|reverse)\\(|Object\\.assign\\(${name}\\b`);

test('only the store writes the shared state; the engine only the language, through setLang', () => {
  // `state` is the page's state where a module takes it from the context.
  const writes = (m) => writesTo('context').test(m.text) || (/\{\s*state\s*\}\s*=\s*context\b/.test(m.text) && writesTo('state').test(m.text));
  const allowed = (path) => path.startsWith('store/') || path === 'engine/options.js';
  assert.deepEqual(offenders((m) => writes(m) && !allowed(m.path)), []);
});

const folderOf = (path) => path.slice(0, path.lastIndexOf('/') + 1);

test("a dom/ module reaches into no other folder's dom/ glue but the view's", () => {
  const reaches = (m) =>
    importsOf(m).some((target) => target.includes('dom/') && !target.startsWith('view/dom/') && folderOf(target) !== folderOf(m.path));
  assert.deepEqual(offenders((m) => m.path.includes('dom/') && reaches(m)), []);
});

// The folders from the bottom up: a module, pure or dom/ glue, imports only from its own rank or
// below. The editor's glue reads the input beside the view's; the interface stands above both.
const RANK = { 'context.js': 0, texts: 0, engine: 0, host: 1, edit: 2, store: 3, view: 4, editor: 4, ui: 5 };
const rankOf = (path) => RANK[path.split('/')[0]];

test('no arrow runs back up between the folders', () => {
  const up = (m) => importsOf(m).some((target) => rankOf(target) > rankOf(m.path));
  assert.deepEqual(offenders((m) => m.path !== 'main.js' && up(m)), []);
});

test('no module reaches itself through its imports', () => {
  const graph = new Map(modules.map((m) => [m.path, importsOf(m)]));
  const circles = [];
  const marks = new Map();
  const visit = (path, trail) => {
    if (marks.get(path) === 'done') return;
    if (marks.get(path) === 'open') {
      circles.push([...trail.slice(trail.indexOf(path)), path].join(' → '));
      return;
    }
    marks.set(path, 'open');
    for (const next of graph.get(path) ?? []) visit(next, [...trail, path]);
    marks.set(path, 'done');
  };
  for (const path of graph.keys()) visit(path, []);
  assert.deepEqual(circles, []);
});

test('the page names the texts and the shared state by one path each', () => {
  const through = (m, name, home) =>
    [...m.text.matchAll(/import\s*{([^}]*)}\s*from\s*'([^']+)'/g)].some(([, names, from]) =>
      names.split(',').map((n) => n.trim()).includes(name) &&
      relative(src, resolve(src, dirname(m.path), from)).split('\\').join('/') !== home);
  assert.deepEqual(offenders((m) => through(m, 't', 'texts/texts.js')), []);
  assert.deepEqual(offenders((m) => through(m, 'context', 'context.js')), []);
});

test('no module wires itself or reads the document when it is imported: the start-up calls its init', () => {
  const WIRING = /\b(document|window)\.|\$\(|addEventListener\(|getElementById\(|querySelector(All)?\(|\bon\(/;
  // Statements of a module's own body start in the first column; function bodies are indented.
  const wires = (m) => m.text.split('\n').some((line) => /^[a-zA-Z(]/.test(line) && !/=>|\bfunction\b/.test(line) && WIRING.test(line));
  assert.deepEqual(offenders((m) => m.path !== 'main.js' && wires(m)), []);
});
