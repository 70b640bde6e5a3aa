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
