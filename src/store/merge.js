// Three-way merge of a note's text with an outside version, by the characters that each side
// changed since the newest version both share. Only where both sides changed the same text is
// there no merge: the caller keeps the outside version as a copy then.
import { DIFF_DELETE, DIFF_EQUAL, diff_match_patch as DiffMatchPatch } from 'diff-match-patch';

// Enough to reach back past a few writes that the other side has not seen yet.
export const VERSIONS_KEPT = 8;

const dmp = new DiffMatchPatch();
// A hunk is looked for where the other side's changes moved it; distance costs nothing then.
dmp.Match_Distance = 1e9;
// A long note is diffed in full, however long that takes: a cut-off diff would misplace hunks.
dmp.Diff_Timeout = 0;

// The versions that a note's text descends from, newest last: each one it read from its file
// ({text}) or wrote there ({text, own: true}).
export function remember(versions = [], text, own = false) {
  const last = versions.at(-1);
  const version = own ? { text, own } : { text };
  if (last?.text === text) return last.own || !own ? versions : [...versions.slice(0, -1), version];
  return [...versions.filter((kept) => kept.text !== text), version].slice(-VERSIONS_KEPT);
}

// Each word as one character, so that the distance of two texts counts whole words: a typed
// word never shares letters with another one. `codes` maps each distinct word to its character
// across the texts compared.
const TOKEN_RE = /\S+/g;
function tokens(text, codes) {
  let out = '';
  for (const [token] of text.matchAll(TOKEN_RE)) {
    if (!codes.has(token)) codes.set(token, String.fromCharCode(codes.size));
    out += codes.get(token);
  }
  return out;
}

// Words that one text lacks or adds against the other.
function distance(from, to, codes) {
  if (from === to) return 0;
  let cost = 0;
  for (const [op, text] of dmp.diff_main(tokens(from, codes), tokens(to, codes), false)) if (op !== DIFF_EQUAL) cost += text.length;
  return cost;
}

// The version the incoming text descends from: the one it differs least from by words, since
// any other version lacks or adds what only this side wrote. Among equals the newest. A text
// of more distinct words than one character can stand for is measured by its characters.
export function baseOf(versions, theirs) {
  const codes = new Map();
  const words = new Set([theirs, ...versions.map((version) => version.text)].flatMap((text) => text.match(TOKEN_RE) ?? []));
  const measure = words.size < 0xffff ? (text) => distance(text, theirs, codes) : (text) => dmp.diff_levenshtein(dmp.diff_main(text, theirs, false));
  let best = null;
  for (let at = versions.length - 1; at >= 0; at--) {
    const cost = measure(versions[at].text);
    if (!best || cost < best.cost) best = { text: versions[at].text, cost, at };
  }
  return best;
}

// Whether the incoming text lacks what this side wrote: a write of its own came after the base.
// A text that is one of the versions exactly is another side going back to it.
export function missesOwn(versions, theirs) {
  const base = baseOf(versions, theirs);
  return Boolean(base) && base.cost > 0 && versions.slice(base.at + 1).some((version) => version.own);
}

// The versions of a note that took the incoming text as it is: those after its base are no
// ancestors of it.
export function reloaded(versions, theirs) {
  const base = baseOf(versions, theirs);
  return remember(base ? versions.slice(0, base.at + 1) : [], theirs);
}

// What a diff changed in its first text: [from, to) ranges of it, a point for an insertion.
function spans(diffs) {
  const out = [];
  let at = 0;
  for (const [op, text] of diffs) {
    if (op === DIFF_EQUAL) {
      at += text.length;
      continue;
    }
    const last = out.at(-1);
    const end = op === DIFF_DELETE ? at + text.length : at;
    if (last && last.to === at) last.to = end;
    else out.push({ from: at, to: end });
    at = end;
  }
  return out;
}

// Two changes meet when they share characters of the base, or one inserts inside or at an end
// of what the other replaced ("1" made "12" here and "draußen" there); two insertions at one
// place both stay, as both sides typing at the note's end do.
const inserts = (change) => change.from === change.to;
const touches = (point, range) => point.from >= range.from && point.from <= range.to;
function meet(a, b) {
  if (inserts(a) && inserts(b)) return false;
  if (inserts(a)) return touches(a, b);
  if (inserts(b)) return touches(b, a);
  return a.from < b.to && b.from < a.to;
}

const overlaps = (mine, theirs) => mine.some((a) => theirs.some((b) => meet(a, b)));

// {text, clean}: `text` is mine with their changes since `base`, when `clean`.
export function merge(base, mine, theirs) {
  if (theirs === base || theirs === mine) return { text: mine, clean: true };
  if (mine === base) return { text: theirs, clean: true };
  const toMine = dmp.diff_main(base, mine, false);
  const toTheirs = dmp.diff_main(base, theirs, false);
  if (overlaps(spans(toMine), spans(toTheirs))) return { text: mine, clean: false };
  const patches = dmp.patch_make(base, toTheirs);
  // Each hunk is looked for first where mine's changes moved its place in the base to.
  for (const patch of patches) patch.start2 += dmp.diff_xIndex(toMine, patch.start1) - patch.start1;
  const [text, applied] = dmp.patch_apply(patches, mine);
  return applied.every(Boolean) ? { text, clean: true } : { text: mine, clean: false };
}

// Where an offset in `from` stands in `to`.
export const mapOffset = (from, to, offset) => (from === to ? offset : dmp.diff_xIndex(dmp.diff_main(from, to, false), offset));

