import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readChanged, serialize } from '../../../src/editor/dom/readback.js';
import { applyChange } from '../../../src/edit/changes.js';
import { pointIn, topChild } from '../../../src/view/dom/nodes.js';
import { lineStarts } from '../../../src/edit/lines.js';
import { br, comment, drawn, el, text } from './nodes.js';

test('serialize maps element trees to text', () => {
  const cases = [
    ['only a line break', el('DIV', br()), ''],
    ['two blocks', el('DIV', el('DIV', 'a'), el('DIV', 'b')), 'a\nb'],
    ['a break inside a line', el('DIV', el('DIV', 'ab', br(), 'cd')), 'ab\ncd'],
    ['a break as a line\'s last child', el('DIV', el('DIV', 'ab', br()), el('DIV', 'c')), 'ab\nc'],
    ['text after a block', el('DIV', el('DIV', 'a'), 'b'), 'a\nb'],
    ['a break directly in the editor', el('DIV', el('DIV', 'a'), br(), el('DIV', 'b')), 'a\n\nb'],
    ['a block nested in a line', el('DIV', el('DIV', 'a', el('DIV', 'b'), 'c')), 'a\nbc'],
    ['two empty lines', el('DIV', el('DIV', br()), el('DIV', br())), '\n'],
    ['inline runs and spans', el('DIV', 'a', el('SPAN', 'b', el('B', 'c')), br(), 'd'), 'abc\nd'],
    ['every block kind', el('DIV', ...['P', 'LI', 'H1', 'H6', 'PRE', 'BLOCKQUOTE'].map((n) => el(n, n))), 'P\nLI\nH1\nH6\nPRE\nBLOCKQUOTE'],
    ['a nested block at a line\'s start', el('DIV', el('DIV', el('P', 'a'), 'b')), 'ab'],
    ['comments add nothing', el('DIV', el('DIV', 'a', comment('x'), 'b')), 'ab'],
    ['non-breaking spaces', el('DIV', el('DIV', 'a\u00a0b\u00a0')), 'a b '],
    ['a view-drawn note', drawn('x = 1\n\n- a'), 'x = 1\n\n- a'],
  ];
  for (const [what, root, want] of cases) assert.equal(serialize(root).text, want, what);
});

test('serialize maps points to offsets in the text', () => {
  const a = text('ab');
  const c = text('cd');
  const line1 = el('DIV', a, br(), el('SPAN', c));
  const line2 = el('DIV', br());
  const root = el('DIV', line1, line2, br(), text('z'));
  const cases = [
    [a, 0, 0],
    [a, 2, 2],
    [a, 9, 2],
    [c, 1, 4],
    [line1, 0, 0],
    [line1, 2, 3],
    [line1, 3, 5],
    [line2, 0, 6],
    [line2, 1, 6],
    [root, 0, 0],
    [root, 1, 6],
    [root, 2, 6],
    [root, 3, 7],
    [root, 4, 8],
    [root, 5, null],
    [text('elsewhere'), 0, null],
  ];
  const { text: read, pts } = serialize(root, cases.map(([node, offset]) => ({ node, offset })));
  assert.equal(read, 'ab\ncd\n\nz');
  assert.deepEqual(pts, cases.map((c) => c[2]));
});

test('an editor holding only a line break maps every point to 0', () => {
  const root = el('DIV', br());
  assert.deepEqual(serialize(root, [{ node: root, offset: 1 }, { node: text('x'), offset: 3 }]), { text: '', pts: [0, 0] });
});

test('pointIn finds the text node that shows a column of a line', () => {
  const a = text('ab');
  const b = text('cd');
  const line = el('DIV', el('SPAN', a), el('SPAN', el('I', b)));
  const cases = [
    [0, a, 0],
    [2, a, 2],
    [3, b, 1],
    [4, b, 2],
    [9, b, 2],
  ];
  for (const [rem, node, offset] of cases) assert.deepEqual(pointIn(line, rem), { node, offset }, `column ${rem}`);
  const empty = el('DIV', br());
  assert.deepEqual(pointIn(empty, 3), { node: empty, offset: 0 });
});

test('topChild names the editor child that holds a node', () => {
  const t = text('x');
  const line = el('DIV', el('SPAN', t));
  const root = el('DIV', line);
  assert.equal(topChild(root, t), line);
  assert.equal(topChild(root, root), root);
  assert.equal(topChild(root, text('y')), null);
});

// The changed lines read back, with the change they make checked against the text they give.
function readLines(...args) {
  const { change, ...read } = readChanged(...args);
  assert.equal(applyChange(change.of, change), read.text);
  return read;
}

// A drawn note changed in some lines, read both ways: the whole element and only the changed lines.
function bothWays(content, change) {
  const root = drawn(content);
  const { changed, points } = change(root);
  const whole = serialize(root, points);
  assert.deepEqual(readLines(root, content, lineStarts(content), new Set(changed), points), whole);
  return whole;
}

test('reading only the changed lines gives what reading the whole element gives', () => {
  const span = (root, i) => root.childNodes[i].childNodes[0];
  const cases = [
    ['typing in a line', 'x = 1\ny = 2\nz', (root) => {
      const t = span(root, 1).childNodes[0];
      t.data = 'y = 25';
      return { changed: [root.childNodes[1]], points: [{ node: t, offset: 6 }, { node: t, offset: 6 }] };
    }, 'x = 1\ny = 25\nz'],
    ['typing into an empty line', 'a\n\nb', (root) => {
      const line = root.childNodes[1];
      line.childNodes = [text('q')];
      line.childNodes[0].parentNode = line;
      return { changed: [line], points: [{ node: line.childNodes[0], offset: 1 }, { node: span(root, 2).childNodes[0], offset: 1 }] };
    }, 'a\nq\nb'],
    ['emptying two lines', 'abc\nd\nefg\nh', (root) => {
      for (const i of [0, 2]) span(root, i).childNodes[0].data = '';
      return { changed: [root.childNodes[2], root.childNodes[0]], points: [{ node: root.childNodes[3], offset: 0 }, { node: root, offset: 4 }] };
    }, '\nd\n\nh'],
    ['nothing changed, points on the editor', 'a\nb', (root) => (
      { changed: [], points: [{ node: root, offset: 1 }, { node: root, offset: 2 }, { node: root, offset: 3 }] }
    ), 'a\nb'],
    ['a non-breaking space the platform typed', 'a\nc', (root) => {
      span(root, 1).childNodes[0].data = 'c\u00a0d';
      return { changed: [root.childNodes[1]], points: [] };
    }, 'a\nc d'],
  ];
  for (const [what, content, change, want] of cases) assert.equal(bothWays(content, change).text, want, what);
});

test('a non-breaking space of the note\'s own in a line not read back stays', () => {
  const content = 'a\u00a0b\nc';
  const root = drawn(content);
  root.childNodes[1].childNodes[0].childNodes[0].data = 'cd';
  assert.equal(readChanged(root, content, lineStarts(content), new Set([root.childNodes[1]])).text, 'a\u00a0b\ncd');
});

test('reading only the changed lines refuses an editor whose lines were replaced', () => {
  const root = drawn('a\nb');
  root.childNodes.pop();
  assert.equal(readChanged(root, 'a\nb', [0, 2], new Set()), null);
  assert.equal(readChanged(drawn('a\nb'), 'a\nb', [0, 2], new Set([el('DIV')])), null);
});

test('lines that are not drawn read from the text a gap element stands for', () => {
  const content = 'a\nb = 2\nc\nd\ne\nf';
  // Lines 0 and 4 drawn; a gap for 1–3 and one for 5.
  const first = el('DIV', el('SPAN', 'a'));
  const fifth = el('DIV', el('SPAN', 'e'));
  const gapA = el('DIV');
  const gapB = el('DIV');
  const root = el('DIV', first, gapA, fifth, gapB);
  const gaps = new Map([[gapA, [1, 4]], [gapB, [5, 6]]]);
  const starts = lineStarts(content);
  const lines = content.split('\n');
  const gapText = (n) => (gaps.has(n) ? lines.slice(...gaps.get(n)).join('\n') : null);
  const spanOf = (n) => (gaps.has(n) ? gaps.get(n)[1] - gaps.get(n)[0] : 1);
  const both = (changed, points) => {
    const whole = serialize(root, points, gapText);
    assert.deepEqual(readLines(root, content, starts, new Set(changed), points, spanOf), whole);
    return whole;
  };
  assert.deepEqual(both([], []).text, content);
  // The selection of everything, from the editor's start to its end, and points on either side of a gap.
  assert.deepEqual(
    both([], [{ node: root, offset: 0 }, { node: root, offset: 4 }, { node: root, offset: 2 }, { node: fifth.childNodes[0].childNodes[0], offset: 1 }]).pts,
    [0, content.length, content.indexOf('e'), content.indexOf('e') + 1],
  );
  fifth.childNodes[0].childNodes[0].data = 'e + 1';
  assert.equal(both([fifth], []).text, 'a\nb = 2\nc\nd\ne + 1\nf');
  // The children standing for fewer lines than the text has, or a changed gap, are refused.
  assert.equal(readChanged(root, `${content}\ng`, lineStarts(`${content}\ng`), new Set(), [], spanOf), null);
  assert.equal(readChanged(root, content, starts, new Set([gapA]), [], spanOf), null);
});
