import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyOf } from '../../../src/store/copies.js';
import { fnv1a } from '../../../src/store/hash.js';
import { VERSIONS_KEPT, baseOf, mapOffset, merge, missesOwn, reloaded, remember } from '../../../src/store/merge.js';
import { nameKey } from '../../../src/store/titles.js';
import { rng } from '../../random.js';


// One edit of a side on the lines it may touch: a new word somewhere in a line, or a word out.
function edit(lines, mayTouch, rnd, word) {
  const rows = lines.map((_, i) => i).filter(mayTouch);
  const row = rows[Math.floor(rnd() * rows.length)];
  const words = lines[row].split(' ');
  if (rnd() < 0.3 && words.length > 1) words.splice(1 + Math.floor(rnd() * (words.length - 1)), 1);
  else words.splice(1 + Math.floor(rnd() * words.length), 0, word());
  return lines.map((line, i) => (i === row ? words.join(' ') : line));
}

// A shared base; this side writes a few versions, the other side takes one of them (perhaps
// the base) and edits on. This side edits the even lines, the other the odd ones, so the right
// merge is known line by line.
function script(seed) {
  const rnd = rng(seed);
  let n = 0;
  const word = (side) => () => `${side}${String(n++).padStart(4, '0')}x`;
  const base = Array.from({ length: 2 + Math.floor(rnd() * 6) }, (_, i) => `z${i}00x z${i}01x`);
  const mine = [base];
  for (let k = 1 + Math.floor(rnd() * 4); k > 0; k--) mine.push(edit(mine.at(-1), (i) => i % 2 === 0, rnd, word('a')));
  const seen = Math.floor(rnd() * mine.length);
  let theirs = mine[seen];
  for (let k = 1 + Math.floor(rnd() * 4); k > 0; k--) theirs = edit(theirs, (i) => i % 2 === 1, rnd, word('b'));
  const merged = mine.at(-1).map((line, i) => (i % 2 === 0 ? line : theirs[i]));
  const text = (lines) => lines.join('\n');
  return {
    versions: mine.map((lines, i) => (i === 0 ? { text: text(lines) } : { text: text(lines), own: true })),
    seen: text(mine[seen]),
    mine: text(mine.at(-1)),
    theirs: text(theirs),
    merged: text(merged),
  };
}

test('edits of both sides in different places merge with each edit once, from the newest shared version', () => {
  for (let seed = 1; seed <= 300; seed++) {
    const { versions, seen, mine, theirs, merged } = script(seed);
    const base = baseOf(versions, theirs);
    assert.equal(base.text, seen, `seed ${seed}: the base`);
    assert.deepEqual(merge(base.text, mine, theirs), { text: merged, clean: true }, `seed ${seed}`);
    // Only a side that wrote after what the other one saw misses something.
    assert.equal(missesOwn(versions, theirs), seen !== mine, `seed ${seed}: misses its own`);
  }
});

test('both sides typing at one place keep every word once; changes of the same text do not merge', () => {
  // A note that ends with a line break, as a new one does.
  const open = merge('# Plan\n', '# Plan\n a1 a2', '# Plan\n b1');
  assert.deepEqual(open, { text: '# Plan\n a1 a2 b1', clean: true });
  const base = '# Plan\na1 b1';
  const appended = merge(base, `${base} a2 a3`, `${base} b2`);
  assert.equal(appended.clean, true);
  assert.deepEqual(appended.text.split(/\s+/).sort(), ['#', 'Plan', 'a1', 'a2', 'a3', 'b1', 'b2']);
  assert.equal(merge(base, `${base} b2`, `${base} a2 a3`).text, appended.text, 'both machines write the same merge');
  // A word written half: typed on here, another word put after it there.
  assert.deepEqual(merge('# Plan\n a00', '# Plan\n a0013x', '# Plan\n a00 b1'), { text: '# Plan\n a0013x b1', clean: true });
  assert.deepEqual(merge('# Plan\n a00', '# Plan\n a00 b1', '# Plan\n a0013x'), { text: '# Plan\n a0013x b1', clean: true });
  // From a base older than the one both share (versions between were thinned out).
  const older = merge('# Plan\na1', `${base} a2 a3`, `${base} b2`);
  assert.deepEqual(older.text.split(/\s+/).sort(), ['#', 'Plan', 'a1', 'a2', 'a3', 'b1', 'b2']);
  for (const [label, mine, theirs] of [
    ['one word made two others', '# Plan\na1 x1', '# Plan\na1 y1'],
    ['a word extended here, cut there', '# Plan\na1 b12', '# Plan\na1 b'],
    ['a line deleted here, typed into there', '# Plan', '# Plan\na1 b1 b2'],
  ]) {
    assert.deepEqual(merge(base, mine, theirs), { text: mine, clean: false }, label);
  }
  assert.deepEqual(merge(base, base, 'x'), { text: 'x', clean: true }, 'nothing changed here: theirs');
  assert.deepEqual(merge(base, 'x', base), { text: 'x', clean: true }, 'nothing changed there: mine');
});

test('a note keeps a few versions, older ones further apart, its own writes marked', () => {
  let versions = [];
  for (let i = 1; i <= 200; i++) versions = remember(versions, `v${i}`, i % 2 === 0);
  assert.equal(versions.length, VERSIONS_KEPT);
  assert.deepEqual(versions.at(-1), { text: 'v200', seq: 200, own: true });
  assert.equal(versions[0].text, 'v1', 'the oldest stays');
  const gaps = versions.slice(1).map((version, i) => version.seq - versions[i].seq);
  assert.ok(gaps.at(-1) <= 2 && gaps[1] > 20, `gaps ${gaps}`);
  assert.equal(remember(versions, 'v200'), versions, 'a text read again is no new version');
  assert.deepEqual(remember([{ text: 'a', seq: 1 }], 'a', true), [{ text: 'a', seq: 1, own: true }], 'a read text written back is its own');
});

test('a reload keeps only the ancestors of the text it takes', () => {
  const mine = [{ text: 'P', seq: 1 }, { text: 'P a1', seq: 2, own: true }, { text: 'P a1 a2', seq: 3, own: true }];
  assert.deepEqual(reloaded(mine, 'P a1 b1').map((version) => version.text), ['P', 'P a1', 'P a1 b1']);
  assert.equal(missesOwn(mine, 'P a1'), true, 'an older version comes back, as a sync client may bring it');
  assert.equal(missesOwn([{ text: 'P' }, { text: 'P neu' }], 'P wieder'), false, 'only read versions: nothing of its own to miss');
});

test('the caret keeps its place in the text around it, before text put in right there', () => {
  for (const [from, to, offset, expected] of [
    ['ab cd', 'ab XY cd', 4, 7],
    ['ab cd', 'ab cd XY', 2, 2],
    ['ab cd', 'ab cd', 3, 3],
    ['P a00', 'P a00 b1', 5, 5],
    ['ab cd', 'cd', 1, 0],
    ['', 'x', 0, 0],
  ]) {
    assert.equal(mapOffset(from, to, offset), expected, `${from} → ${to} at ${offset}`);
  }
});

test('conflict copies of the common sync clients name their note; other names do not', () => {
  const CASES = [
    ['Plan.sync-conflict-20261217-073015-ABCDEF7', 'Plan'],
    ['Kosten Q1.sync-conflict-20261217-073015-7ZZ2Q3A', 'Kosten Q1'],
    ["Plan (Anna's conflicted copy 2026-12-17)", 'Plan'],
    ["Plan (Anna's conflicted copy 2026-12-17) (1)", 'Plan'],
    ['Plan (conflicted copy 2026-12-17 073015)', 'Plan'],
    ['Plan (conflicted copy anna 2026-12-17 073015)', 'Plan'],
    ['Plan_conflict-20261217-073015', 'Plan'],
    ['Plan.Conflict', 'Plan'],
    ['Plan.Conflict2', 'Plan'],
    ['Plan', null],
    ['Plan (2)', null],
    ['Plan (außerhalb geändert 16.12.2026 14.03)', null],
    ['Plan.sync-conflict-2026', null],
  ];
  for (const [name, original] of CASES) assert.equal(copyOf(name), original, name);
});

test('names compare without letter case and composition; the guard hashes the UTF-8 bytes', () => {
  assert.equal(nameKey('Übersicht'), nameKey('U\u0308bersicht'));
  assert.equal(nameKey('C4'), nameKey('c4'));
  assert.notEqual(nameKey('Ubersicht'), nameKey('Übersicht'));
  // FNV-1a 32-bit test vectors, and a letter of two bytes.
  for (const [text, hash] of [['', '811c9dc5'], ['a', 'e40c292c'], ['foobar', 'bf9cf968'], ['ü', fnvOf([0xc3, 0xbc])]]) {
    assert.equal(fnv1a(text), hash, JSON.stringify(text));
  }
});

// The hash of raw bytes, written out step by step.
function fnvOf(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) hash = Number((BigInt(hash ^ byte) * 0x01000193n) & 0xffffffffn);
  return hash.toString(16).padStart(8, '0');
}
