import assert from 'node:assert/strict';
import { changedSpan } from '../../../src/engine/textdiff.js';
import { test } from 'node:test';
import {
  computeRenumber, enterEdit, hitsBox, renumber, tabEdit, toggleEdit,
} from '../../../src/edit/lists.js';

// Notes are written with the selection as one "|" (a caret) or two (its start and end).
function parse(marked) {
  const s = marked.indexOf('|');
  const last = marked.lastIndexOf('|');
  const text = marked.replace(/\|/g, '');
  return { text, s, e: last === s ? s : last - 1 };
}

function mark({ text, s, e }) {
  return s === e ? text.slice(0, s) + '|' + text.slice(s) : text.slice(0, s) + '|' + text.slice(s, e) + '|' + text.slice(e);
}

// An edit as the editor enters it: applied to the text, then renumbered.
function apply(marked, compute) {
  const { text, s, e } = parse(marked);
  const edit = compute(text, s, e);
  if (!edit) return null;
  const nt = text.slice(0, edit.a) + edit.str + text.slice(edit.b);
  return mark(renumber(nt, edit.cs, edit.ce));
}

test('Enter continues, ends or breaks a list', () => {
  const cases = [
    ['- item|', '- item\n- |'],
    ['3. c|', '3. c\n4. |'],
    ['  - [x] done|', '  - [x] done\n  - [ ] |'],
    ['* a|', '* a\n* |'],
    ['• a|', '• a\n• |'],
    ['1) a|', '1) a\n2) |'],
    ['[x] call|', '[x] call\n[ ] |'],
    ['- abc|def', '- abc\n- |def'],
    ['1. a|\n2. b', '1. a\n2. |\n3. b'],
    ['- |', '|'],
    ['- [ ]|', '|'],
    ['[ ] |', '|'],
    ['x\n    - |\ny', 'x\n|\ny'],
    ['- a   |', '- a   \n- |'],
    ['|- a', '\n|- a'],
    ['-|', '-\n|'],
    ['plain|', 'plain\n|'],
    ['- a|b|c', '- a\n|c'],
    ['-| a', '-\n| a'],
    ['99999999999999999999. big|', '99999999999999999999. big\n100000000000000000000. |'],
  ];
  for (const [before, want] of cases) {
    assert.equal(apply(before, (t, s, e) => enterEdit(t, s, e, false)), want, before);
  }
});

test('Shift+Enter always breaks the line plainly', () => {
  for (const [before, want] of [['- a|', '- a\n|'], ['- |', '- \n|'], ['1. a|\n2. b', '1. a\n|\n2. b']]) {
    assert.equal(apply(before, (t, s, e) => enterEdit(t, s, e, true)), want, before);
  }
});

test('Ctrl+Enter ticks, unticks or adds a check box', () => {
  const cases = [
    ['- [ ] x|', '- [x] x|'],
    ['- [x] x|', '- [ ] x|'],
    ['- [X] x|', '- [ ] x|'],
    ['te|xt', '[ ] te|xt'],
    ['- a|', '- [ ] a|'],
    ['1. a|', '1. [ ] a|'],
    ['# Title|', '[ ] # Title|'],
    ['|', '[ ] |'],
    ['  in|dented', '  [ ] in|dented'],
    ['a|b\nc|d', '[ ] a|b\nc|d'],
    ['- [ ] |a|b', '- [x] |a|b'],
  ];
  for (const [before, want] of cases) assert.equal(apply(before, toggleEdit), want, before);
});

test('a click hits a check box from its "[" to just after its "]"', () => {
  const hits = (line) => [...Array(line.length + 1).keys()].filter((col) => hitsBox(line, col));
  assert.deepEqual(hits('- [ ] x'), [2, 3, 4, 5]);
  assert.deepEqual(hits('  [x]'), [2, 3, 4, 5]);
  assert.deepEqual(hits('- x [ ]'), []);
  assert.deepEqual(hits('- [] x'), []);
});

test('Tab indents list lines, types blanks elsewhere; Shift+Tab takes leading blanks back', () => {
  const tab = (t, s, e) => tabEdit(t, s, e, false);
  const untab = (t, s, e) => tabEdit(t, s, e, true);
  const cases = [
    [tab, '- a|', '  - a|'],
    [tab, '[ ] |a', '  [ ] |a'],
    [tab, '1. a|\n2. b', '  1. a|\n2. b'],
    [tab, '- |a\nb|', '  - |a\nb|'],
    [tab, 'a|b', 'a  |b'],
    [tab, 'a|b\nc|d', 'a  |d'],
    [tab, '-|', '-  |'],
    [untab, '   x|', ' x|'],
    [untab, '\t x|', ' x|'],
    [untab, ' |x', '|x'],
    [untab, ' | x', '|x'],
    [untab, '  - a|\nb|', '- a|\nb|'],
    [untab, 'x|', null],
    [untab, 'x\n|y', null],
  ];
  for (const [op, before, want] of cases) assert.equal(apply(before, op), want, `${op === tab ? 'Tab' : 'Shift+Tab'} ${before}`);
});

test('numbered lists count up by one, each at its indentation', () => {
  const cases = [
    [['3. a', '7. b'], ['3. a', '4. b']],
    [Array(6).fill('9. x'), ['9. x', '10. x', '11. x', '12. x', '13. x', '14. x']],
    [['1. a', '   3. x'], ['1. a', '   1. x']],
    [['- a', '   3. x'], ['- a', '   3. x']],
    [['1. a', '', '5. b'], ['1. a', '', '5. b']],
    [['1. a', '  \t', '5. b'], ['1. a', '  \t', '5. b']],
    [['1. a', '- x', '5. b'], ['1. a', '- x', '5. b']],
    [['1. a', '   note', '5. b'], ['1. a', '   note', '2. b']],
    [['1. a', '   1. x', '2. b', '   7. y'], ['1. a', '   1. x', '2. b', '   1. y']],
    [['1. a', '5) b'], ['1. a', '2) b']],
    [['1. Januar', '20. Dezember'], ['1. Januar', '2. Dezember']],
    [['1. a', '1.5 kg'], ['1. a', '1.5 kg']],
    [['1. a', '\t3. x', '\t9. y'], ['1. a', '\t1. x', '\t2. y']],
    [['01. a', '01. b'], ['01. a', '2. b']],
    [['x', '', 'y', '3. a', '7. b', 'z', '9. c'], ['x', '', 'y', '3. a', '4. b', 'z', '9. c']],
    [['a\r1. b', '5. c'], ['a\r1. b', '5. c']],
    [['1. a', 'b\u20282. c', '5. d'], ['1. a', 'b\u20282. c', '5. d']],
  ];
  for (const [lines, want] of cases) {
    assert.equal(renumber(lines.join('\n'), 0, 0).text, want.join('\n'), lines.join(' / '));
  }
});

test('computeRenumber lists each change with the digits it replaces', () => {
  assert.deepEqual(computeRenumber(['3. a', '  1. x', '10. b']), [{ line: 2, start: 0, end: 2, text: '4' }]);
  assert.deepEqual(computeRenumber(['text', '', '  2) a', '  2) b']), [{ line: 3, start: 2, end: 3, text: '3' }]);
  assert.deepEqual(computeRenumber(['text', '- a']), []);
});

test('renumbering moves the selection ends that stand after a changed number', () => {
  const cases = [
    ['1. a\n10. b|', '1. a\n2. b|'],
    ['1. a\n1|0. b', '1. a\n2|. b'],
    ['1. a\n10|. b', '1. a\n2|. b'],
    ['|1. a\n10. b|', '|1. a\n2. b|'],
    ['9. a\n9. b\n|x', '9. a\n10. b\n|x'],
  ];
  for (const [before, want] of cases) assert.equal(apply(before, (t, s, e) => ({ a: 0, b: 0, str: '', cs: s, ce: e })), want, before);
  const same = '1. a\n2. b';
  assert.equal(renumber(same, 1, 2).text, same);
});

test('renumbering only around an edit of a renumbered text gives what renumbering all of it gives', () => {
  let seed = 99;
  const rand = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * n);
  };
  const LINES = ['1. a', '7. b', '   2. x', '   9) y', '\t4. z', '- a', '', '  ', 'text', '   note', '12. c', '1.5 kg', '3) d'];
  const pick = () => LINES[rand(LINES.length)];
  for (let round = 0; round < 300; round++) {
    let text = renumber(Array.from({ length: 5 + rand(30) }, pick).join('\n'), 0, 0).text;
    for (let step = 0; step < 10; step++) {
      const lines = text.split('\n');
      const at = rand(lines.length);
      const edits = [
        () => {
          lines.splice(at, 0, pick());
          return lines.join('\n');
        },
        () => {
          lines.splice(at, 1 + rand(2));
          return lines.join('\n');
        },
        () => {
          const i = rand(text.length + 1);
          return text.slice(0, i) + '0123456789.) \n-x'[rand(16)] + text.slice(i);
        },
        () => {
          const i = rand(text.length);
          return text.slice(0, i) + text.slice(i + 1);
        },
      ];
      const nt = edits[rand(edits.length)]();
      const s = rand(nt.length + 1);
      const e = Math.min(nt.length, s + rand(5));
      const whole = renumber(nt, s, e);
      assert.deepEqual(renumber(nt, s, e, changedSpan(text, nt)), whole, JSON.stringify([text, nt]));
      text = whole.text;
    }
  }
});
