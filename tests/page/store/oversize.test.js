import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { NOTE_MAX_BYTES, refusedSize, sizeText, tooLargeForNote } from '../../../src/store/oversize.js';

test('the page holds notes to the size the host reads', () => {
  const header = readFileSync(new URL('../../../native/src/commands/note_files.hpp', import.meta.url), 'utf8');
  const host = /kMaxNoteBytes = ([\d']+);/.exec(header)?.[1];
  assert.equal(Number(host?.replaceAll("'", '')), NOTE_MAX_BYTES);
});

test('a text too large for a note counts its UTF-8 bytes', () => {
  const CASES = [
    ['a'.repeat(NOTE_MAX_BYTES), false],
    ['a'.repeat(NOTE_MAX_BYTES + 1), true],
    ['€'.repeat(Math.floor(NOTE_MAX_BYTES / 3)) + 'a', false], // three bytes each
    ['€'.repeat(Math.floor(NOTE_MAX_BYTES / 3)) + 'ab', true],
    ['😀'.repeat(NOTE_MAX_BYTES / 4), false], // two units, four bytes
    ['😀'.repeat(NOTE_MAX_BYTES / 4) + 'a', true],
  ];
  for (const [text, large] of CASES) assert.equal(tooLargeForNote(text), large, `${text.length} units`);
});

test('the host\'s refusal gives the size; sizes read in the language\'s notation', () => {
  assert.equal(refusedSize('too large: 51428577'), 51_428_577);
  for (const error of ['too large: ', 'stream did not contain valid UTF-8', 'too large: 12 (os error 27)', undefined]) {
    assert.equal(refusedSize(error), null, String(error));
  }
  const SIZES = [
    [2_000_001, '2,0 MB', '2.0 MB'],
    [51_428_577, '51,4 MB', '51.4 MB'],
    [1_234_567_890, '1.234,6 MB', '1,234.6 MB'],
  ];
  for (const [bytes, de, en] of SIZES) assert.deepEqual([sizeText(bytes, 'de'), sizeText(bytes, 'en')], [de, en]);
});
