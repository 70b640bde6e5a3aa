import assert from 'node:assert/strict';
import { test } from 'node:test';
import { lineAt, lineStarts } from '../../../src/edit/lines.js';

test('lineAt finds the line that holds an offset, its end belonging to it', () => {
  const cases = [
    ['abc\ndef', 0, { ls: 0, le: 3, line: 'abc', col: 0, idx: 0 }],
    ['abc\ndef', 3, { ls: 0, le: 3, line: 'abc', col: 3, idx: 0 }],
    ['abc\ndef', 4, { ls: 4, le: 7, line: 'def', col: 0, idx: 1 }],
    ['abc\ndef', 7, { ls: 4, le: 7, line: 'def', col: 3, idx: 1 }],
    ['\nabc', 0, { ls: 0, le: 0, line: '', col: 0, idx: 0 }],
    ['a\n\n\nb', 3, { ls: 3, le: 3, line: '', col: 0, idx: 2 }],
    ['', 0, { ls: 0, le: 0, line: '', col: 0, idx: 0 }],
    ['ab\ncd', 9, { ls: 3, le: 5, line: 'cd', col: 6, idx: 1 }],
  ];
  for (const [text, pos, want] of cases) assert.deepEqual(lineAt(text, pos), want, `${JSON.stringify(text)} @${pos}`);
});

test('lineStarts lists where every line begins', () => {
  assert.deepEqual(lineStarts(''), [0]);
  assert.deepEqual(lineStarts('ab\n\ncd\n'), [0, 3, 4, 7]);
});
