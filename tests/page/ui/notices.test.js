import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keptAfter, noticeMs } from '../../../src/ui/notices.js';
import { I18N } from '../../../src/texts/texts.js';

test('a notice stays 2 s and a reading time by its length, up to a ceiling', () => {
  const CASES = [
    // [text, milliseconds]
    ['', 2000],
    ['Design: Hell', 2720],
    // Characters, not UTF-16 units: an emoji counts once.
    ['€ 😀', 2180],
    [I18N.de.restarted, 2000 + 60 * [...I18N.de.restarted].length],
    ['x'.repeat(1000), 12000],
  ];
  for (const [text, ms] of CASES) assert.equal(noticeMs(text), ms, text);
  // The crash notice of 18 words stays long enough to read at 200 words a minute.
  assert.ok(noticeMs(I18N.de.restarted) >= 2000 + (18 / 200) * 60000);
});

test('kept notices: newest last, a repeat moves to the end, the oldest drop out beyond five', () => {
  let kept = [];
  for (const text of ['a', 'b', 'a', 'c', 'd', 'e', 'f']) kept = keptAfter(kept, text);
  assert.deepEqual(kept, ['a', 'c', 'd', 'e', 'f']);
});
