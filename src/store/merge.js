// Three-way merge of a note's text with an outside version, by what each side changed since the
// newest version both share. Only where both sides changed the same text is there no merge: the
// caller keeps the outside version as a copy then.
import { DIFF_DELETE, DIFF_EQUAL, DIFF_INSERT, diff_match_patch as DiffMatchPatch } from 'diff-match-patch';

// Enough to reach back past the writes that another side has not seen yet: the newest ones
// close together, older ones ever further apart (a machine offline for a while took one of
// them).
export const VERSIONS_KEPT = 12;

const dmp = new DiffMatchPatch();
// A long note is diffed in full, however long that takes: a cut-off diff would misplace changes.
dmp.Diff_Timeout = 0;

// The versions that a note's text descends from, newest last: each one it read from its file
// ({text, seq}) or wrote there ({text, seq, own: true}); `seq` counts the versions met.
export function remember(versions = [], text, own = false) {
  const last = versions.at(-1);
  const seq = (last?.seq ?? 0) + 1;
  const version = own ? { text, seq, own } : { text, seq };
  if (last?.text === text) return last.own || !own ? versions : [...versions.slice(0, -1), { ...version, seq: last.seq }];
  const kept = [...versions.filter((other) => other.text !== text), version];
  if (kept.length > VERSIONS_KEPT) kept.splice(thinnest(kept), 1);
  return kept;
}

// The version whose neighbours stand closest together for its age, the oldest among equals;
// the oldest and the newest stay.
function thinnest(versions) {
  const newest = versions.at(-1).seq;
  const crowded = (i) => (versions[i + 1].seq - versions[i - 1].seq) / (newest - versions[i].seq);
  let best = 1;
  for (let i = 2; i < versions.length - 1; i++) if (crowded(i) < crowded(best)) best = i;
  return best;
}

// Texts diffed by tokens, each token one character: a diff by letters lines up stray letters
// of different words. Words alone measure the distance of versions; words and each blank
// between them make the merge's diffs (a word typed after the last line break puts new blanks
// after it, not other ones in its place); words with the blanks before them are joined. Null
// when the texts hold more distinct tokens than characters can stand for.
const WORDS = /\S+/g;
const TOKENS = /\s|\S+/g;
const TYPED = /\s*\S+|\s+/g;
const CODES_MAX = 0xffff;

// The diff of the two texts' token strings and the tokens its characters stand for.
function tokenDiff(from, to, pattern) {
  const codes = new Map();
  const tokens = [];
  const encode = (text) => {
    let out = '';
    for (const [token] of text.matchAll(pattern)) {
      if (!codes.has(token)) {
        codes.set(token, String.fromCharCode(tokens.length));
        tokens.push(token);
      }
      out += codes.get(token);
    }
    return out;
  };
  const a = encode(from);
  const b = encode(to);
  return tokens.length > CODES_MAX ? null : { diffs: dmp.diff_main(a, b, false), tokens };
}

function decoded({ diffs, tokens }) {
  return diffs.map(([op, chars]) => {
    let text = '';
    for (let i = 0; i < chars.length; i++) text += tokens[chars.charCodeAt(i)];
    return [op, text];
  });
}

const byLetters = (from, to) => {
  const diffs = dmp.diff_main(from, to, false);
  dmp.diff_cleanupSemanticLossless(diffs);
  return diffs;
};

// Words that one text lacks or adds against the other.
function distance(from, to) {
  if (from === to) return 0;
  const words = tokenDiff(from, to, WORDS);
  if (!words) return dmp.diff_levenshtein(byLetters(from, to));
  let cost = 0;
  for (const [op, chars] of words.diffs) if (op !== DIFF_EQUAL) cost += chars.length;
  return cost;
}

// A word that one side typed on from where the other side's version had it ("a00" made
// "a0013x") is text put in after it, not the word replaced; a word cut short, text taken away.
function refined(diffs) {
  const out = [];
  for (let i = 0; i < diffs.length; i++) {
    const [op, text] = diffs[i];
    const next = diffs[i + 1]?.[1];
    const word = op === DIFF_DELETE && diffs[i + 1]?.[0] === DIFF_INSERT && !/\s/.test(text + next);
    if (word && next.startsWith(text)) out.push([DIFF_EQUAL, text], [DIFF_INSERT, next.slice(text.length), true]);
    else if (word && text.startsWith(next)) out.push([DIFF_EQUAL, next], [DIFF_DELETE, text.slice(next.length)]);
    else out.push(diffs[i]);
    if (out.at(-1) !== diffs[i]) i += 1;
  }
  return out;
}

function changes(from, to, pattern = TOKENS) {
  const tokens = tokenDiff(from, to, pattern);
  return tokens ? refined(decoded(tokens)) : byLetters(from, to);
}

// Two texts put in at one place: every word of both, those they share once, so a base older
// than the one both share (its versions between are thinned out) gives no word twice. In the
// same order on every side, whichever is mine there: two machines that merge the same two
// versions write the same text.
// Letters that go on with the word before come first.
function union(mine, theirs) {
  const order = (change) => (change.goesOn ? 0 : 1);
  const mineFirst = order(mine) < order(theirs) || (order(mine) === order(theirs) && mine.insert <= theirs.insert);
  const [first, second] = mineFirst ? [mine.insert, theirs.insert] : [theirs.insert, mine.insert];
  return changes(first, second, TYPED)
    .map(([, text]) => text)
    .join('');
}

// The version the incoming text descends from: the one it differs least from by words, since
// any other version lacks or adds what only this side wrote. Among equals the newest.
export function baseOf(versions, theirs) {
  let best = null;
  for (let at = versions.length - 1; at >= 0; at--) {
    const cost = distance(versions[at].text, theirs);
    if (!best || cost < best.cost) best = { text: versions[at].text, cost, at };
  }
  return best;
}

// Whether the incoming text lacks what this side wrote: a write of its own came after the base.
// Also when it is one of the versions exactly: a sync client may bring an older one back.
export function missesOwn(versions, theirs) {
  const base = baseOf(versions, theirs);
  return Boolean(base) && versions.slice(base.at + 1).some((version) => version.own);
}

// The versions of a note that took the incoming text as it is: those after its base are no
// ancestors of it.
export function reloaded(versions, theirs) {
  const base = baseOf(versions, theirs);
  return remember(base ? versions.slice(0, base.at + 1) : [], theirs);
}

// What a diff changes in its first text: [from, to) ranges of it, each with the text put in
// its place; an insertion is an empty range.
function spans(diffs) {
  const out = [];
  let at = 0;
  for (const [op, text, goesOn] of diffs) {
    if (op === DIFF_EQUAL) {
      at += text.length;
      continue;
    }
    const last = out.at(-1);
    const change = last && last.to === at ? last : { from: at, to: at, insert: '', goesOn: false };
    if (change !== last) out.push(change);
    if (op === DIFF_DELETE) change.to = at += text.length;
    else change.insert += text;
    if (goesOn) change.goesOn = true;
  }
  return out;
}

// Two changes meet when they share characters of the base, or one inserts inside or at an end
// of what the other replaced ("1" made "12" here and "draußen" there); two insertions at one
// place are joined, as both sides typing at the note's end are.
const inserts = (change) => change.from === change.to;
const touches = (point, range) => point.from >= range.from && point.from <= range.to;
function meet(a, b) {
  if (inserts(a) && inserts(b)) return false;
  if (inserts(a)) return touches(a, b);
  if (inserts(b)) return touches(b, a);
  return a.from < b.to && b.from < a.to;
}

const overlaps = (mine, theirs) => mine.some((a) => theirs.some((b) => meet(a, b)));

// {text, clean}: `text` is mine with their changes since `base`, when `clean`. Their changes
// go where mine moved their place in the base to, exactly: the text there is the base's, since
// no change of mine meets them (a patch looked for by its context could land elsewhere, where
// the context is nearly alike).
export function merge(base, mine, theirs) {
  if (theirs === base || theirs === mine) return { text: mine, clean: true };
  if (mine === base) return { text: theirs, clean: true };
  const toMine = changes(base, mine);
  const myChanges = spans(toMine);
  const theirChanges = spans(changes(base, theirs));
  if (overlaps(myChanges, theirChanges)) return { text: mine, clean: false };
  let text = mine;
  for (const change of theirChanges.reverse()) {
    const from = dmp.diff_xIndex(toMine, change.from);
    const mineThere = inserts(change) && myChanges.find((other) => inserts(other) && other.from === change.from);
    if (mineThere) {
      const start = from - mineThere.insert.length;
      text = text.slice(0, start) + union(mineThere, change) + text.slice(from);
    } else text = text.slice(0, from) + change.insert + text.slice(from + change.to - change.from);
  }
  return { text, clean: true };
}

// Where an offset in `from` stands in `to`: before text put in right there, so that a word
// typed half when the other side's text came in goes on where it was typed.
export function mapOffset(from, to, offset) {
  let a = 0;
  let b = 0;
  for (const [op, text] of dmp.diff_main(from, to, false)) {
    if (op === DIFF_INSERT) {
      if (a === offset) return b;
      b += text.length;
    } else if (a + text.length >= offset) return op === DIFF_EQUAL ? b + offset - a : b;
    else {
      a += text.length;
      if (op === DIFF_EQUAL) b += text.length;
    }
  }
  return b;
}
