import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { NOTE_MAX_BYTES, refusedSize, sizeText, tooLargeAfter } from '../../../src/store/oversize.js';

test('the page holds notes to the size the host reads', () => {
  const header = readFileSync(new URL('../../../native/src/commands/note_files.hpp', import.meta.url), 'utf8');
  const host = /kMaxNoteBytes = ([\d']+);/.exec(header)?.[1];
  assert.equal(Number(host?.replaceAll("'", '')), NOTE_MAX_BYTES);
});

// The bytes the host writes: half a surrogate pair goes as U+FFFD.
const fileBytes = (text, eol = '\n') => Buffer.byteLength(text.toWellFormed().replaceAll('\n', eol));

test('an edit too large for a note counts the UTF-8 bytes of its file', () => {
  const third = Math.floor(NOTE_MAX_BYTES / 3);
  const CASES = [
    ['', 'a'.repeat(NOTE_MAX_BYTES), false],
    ['', 'a'.repeat(NOTE_MAX_BYTES + 1), true],
    ['a', '€'.repeat(third) + 'a', false], // three bytes each
    ['a', '€'.repeat(third) + 'ab', true],
    ['', '😀'.repeat(NOTE_MAX_BYTES / 4), false], // two units, four bytes
    ['', '😀'.repeat(NOTE_MAX_BYTES / 4) + 'a', true],
    // An edit that does not grow the file goes through, also over the limit.
    ['a'.repeat(NOTE_MAX_BYTES + 9), 'a'.repeat(NOTE_MAX_BYTES + 8), false],
    ['a'.repeat(NOTE_MAX_BYTES + 9), 'b'.repeat(NOTE_MAX_BYTES + 9), false],
  ];
  for (const [before, after, large] of CASES) {
    assert.equal(tooLargeAfter(before, after), large, `${before.length} to ${after.length} units`);
  }
});

test('edits in a row near the limit count only what each changed, and count it right', () => {
  // Edits that split surrogate pairs, join them, and take line ends of two bytes.
  const EDITS = [
    [0, 0, '😀'], [1, 1, '\uD83D'], [2, 2, 'x'], [1, 3, ''], [0, 1, '\uDE00'], [5, 5, '\n\n€'],
    [3, 4, '😁'], [0, 9, 'äöü'], [2, 2, '\uDE01'], [1, 2, '\uD83D'],
  ];
  for (const eol of ['\n', '\r\n']) {
    const base = 'a'.repeat(NOTE_MAX_BYTES - 10);
    let text = `\n${base}`;
    let refused = 0;
    for (const [a, b, str] of [...EDITS, ...EDITS]) {
      const next = text.slice(0, a) + str + text.slice(b);
      const large = fileBytes(next, eol) > NOTE_MAX_BYTES && fileBytes(next, eol) > fileBytes(text, eol);
      assert.equal(tooLargeAfter(text, next, eol), large, `${JSON.stringify([a, b, str])} with ${JSON.stringify(eol)}`);
      if (large) refused += 1;
      else text = next;
    }
    assert.ok(refused > 0, 'some edits meet the limit');
    // The last edit fills the file to the byte, and one more is refused.
    const room = NOTE_MAX_BYTES - fileBytes(text, eol);
    assert.ok(room > 0);
    assert.equal(tooLargeAfter(text, text + 'b'.repeat(room), eol), false);
    assert.equal(tooLargeAfter(text + 'b'.repeat(room), text + 'b'.repeat(room + 1), eol), true);
  }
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
