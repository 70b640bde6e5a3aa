// Where two texts begin to differ and how much of their ends they share. Texts are compared a
// chunk at a time, as the engine compares strings far faster than a loop over their characters;
// a chunk that differs is halved until it is short.
const CHUNK = 1 << 14;
const SHORT = 16;

// The length of the run a and b share, read from one end: `part(x, k, e)` gives the characters k
// to e counted from that end, `at(x, i)` the i-th one.
function commonRun(a, b, most, part, at) {
  let k = 0;
  let size = CHUNK;
  while (k < most) {
    const e = Math.min(most, k + size);
    if (part(a, k, e) === part(b, k, e)) {
      k = e;
      size *= 2;
    } else if (e - k <= SHORT) {
      while (k < e && at(a, k) === at(b, k)) k++;
      return k;
    } else size = (e - k) >> 1;
  }
  return k;
}

const head = (s, k, e) => s.slice(k, e);
const headAt = (s, i) => s.charCodeAt(i);
const tail = (s, k, e) => s.slice(s.length - e, s.length - k);
const tailAt = (s, i) => s.charCodeAt(s.length - 1 - i);

// How many characters a and b begin with alike.
export const commonHead = (a, b) => commonRun(a, b, Math.min(a.length, b.length), head, headAt);

// How many characters a and b end with alike, at most `most`.
export const commonTail = (a, b, most = Math.min(a.length, b.length)) => commonRun(a, b, most, tail, tailAt);

// What `b` changed of `a`: its characters `from` to `to` stand where `a` had others.
export function changedSpan(a, b) {
  const from = commonHead(a, b);
  return { from, to: b.length - commonTail(a, b, Math.min(a.length, b.length) - from) };
}
