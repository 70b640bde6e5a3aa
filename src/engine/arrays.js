// Searching and splicing the long arrays kept for a note's lines.

// How many of the first `n` items of ascending `sorted` are at most `value`: the index of the
// first one above it.
export function countAtMost(sorted, value, n = sorted.length) {
  let lo = 0;
  let hi = n;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid] > value) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// A call takes only so many arguments; more items than this are joined in by slices.
const SPREAD_MOST = 8192;

// A copy of `all` with its items `from` to `to` replaced by `part`. Copying the whole array and
// splicing a few items in is much quicker than joining slices.
export function spliced(all, from, to, part) {
  if (part.length > SPREAD_MOST) return all.slice(0, from).concat(part, all.slice(to));
  const out = all.slice();
  out.splice(from, to - from, ...part);
  return out;
}

// `all` itself with its items `from` to `to` replaced by `part`: the items after them move, no
// copy of the array is made when the part is short.
export function spliceIn(all, from, to, part) {
  if (part.length === to - from) {
    for (let i = 0; i < part.length; i++) all[from + i] = part[i];
  } else if (part.length <= SPREAD_MOST) all.splice(from, to - from, ...part);
  else {
    const tail = all.slice(to);
    all.length = from;
    for (const items of [part, tail]) for (let i = 0; i < items.length; i++) all.push(items[i]);
  }
  return all;
}
