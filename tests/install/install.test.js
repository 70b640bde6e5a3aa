// `make install DESTDIR=…` lays down what a Linux desktop needs to offer the program: the
// program, a valid menu entry in English and German, the note files' type and the icons.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const run = promisify(execFile);
// Run as a make of its own, not as a part of the make that runs the tests.
const { MAKEFLAGS, MAKELEVEL, MFLAGS, ...env } = process.env;

// The keys of the entry's one group, by name (with the locale in brackets where there is one).
const entryOf = (text) =>
  Object.fromEntries(text.split('\n').filter((line) => line.includes('=')).map((line) => line.split(/=(.*)/s).slice(0, 2)));

// A PNG's width and height, from its header.
const pngSize = (path) => {
  const bytes = readFileSync(path);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
};

test('make install puts the program, its menu entry, its file type and its icons under the prefix', async (t) => {
  const stage = mkdtempSync(join(tmpdir(), 'quillsum-install-'));
  t.after(() => rmSync(stage, { recursive: true, force: true }));
  await run('make', ['-s', 'install', `DESTDIR=${stage}`], { cwd: root, env, maxBuffer: 1 << 24 });
  const share = join(stage, 'usr/local/share');

  accessSync(join(stage, 'usr/local/bin/quillsum'), constants.X_OK);
  assert.equal(existsSync(join(stage, 'usr/local/bin/quillsum-automation')), false, 'only the product is installed');

  const desktop = join(share, 'applications/quillsum.desktop');
  const { stdout, stderr } = await run('desktop-file-validate', [desktop]);
  assert.equal(stdout + stderr, '', 'desktop-file-validate has nothing to say');
  const entry = entryOf(readFileSync(desktop, 'utf8'));
  assert.deepEqual(
    [entry.Name, entry['Name[de]'], entry.Comment, entry['Comment[de]'], entry.Exec, entry.Icon, entry.MimeType],
    ['Quillsum', 'Quillsum', 'Notes with calculations and physical units', 'Notizen mit Rechnen und physikalischen Einheiten',
      'quillsum', 'quillsum', 'application/x-quillsum-note;'],
  );

  // The desktop's own tool reads the type and maps every *.calc name to it.
  const mime = join(share, 'mime');
  await run('update-mime-database', [mime], { env: { ...env, XDG_DATA_DIRS: share } });
  assert.match(readFileSync(join(mime, 'globs2'), 'utf8'), /^\d+:application\/x-quillsum-note:\*\.calc$/m);
  assert.match(readFileSync(join(mime, 'subclasses'), 'utf8'), /^application\/x-quillsum-note text\/plain$/m);

  const icons = join(share, 'icons/hicolor');
  for (const size of [32, 128, 256]) {
    assert.deepEqual(pngSize(join(icons, `${size}x${size}/apps/quillsum.png`)), [size, size], `${size} px`);
  }
  assert.match(readFileSync(join(icons, 'scalable/apps/quillsum.svg'), 'utf8'), /^<svg /);
});
