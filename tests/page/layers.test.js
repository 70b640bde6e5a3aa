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
  const above = /^(ui|store|editor|view|host)\//;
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
