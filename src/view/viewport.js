// Which lines of a note are drawn: those in sight and a margin above and below, and the lines
// the selection ends on with a line on either side, so the platform always finds the selection's
// ends, and Backspace or Delete at a line's edge the line beyond, in the element.

// The window of lines over heights `top` to `bottom` of `map` with `margin` on both sides.
export function windowOf(map, top, bottom, margin) {
  if (!map.length) return [0, 0];
  return [map.lineAt(top - margin), Math.min(map.length, map.lineAt(bottom + margin) + 1)];
}

// Whether the window [a, b) still covers what is in sight with `keep` of its margin left.
export function covers(map, [a, b], top, bottom, keep) {
  if (a >= b) return map.length === 0;
  return map.top(a) <= Math.max(0, top - keep) && map.top(b) >= Math.min(map.total(), bottom + keep);
}

// The window and the lines `around` (each with a line on either side) as sorted ranges [a, b)
// that neither overlap nor touch.
export function rangesOf([a, b], around, count) {
  const all = [[a, b], ...around.map((i) => [Math.max(0, i - 1), Math.min(count, i + 2)])]
    .filter(([from, to]) => from < to)
    .sort((x, y) => x[0] - y[0]);
  const out = [];
  for (const [from, to] of all) {
    const last = out[out.length - 1];
    if (last && from <= last[1]) last[1] = Math.max(last[1], to);
    else out.push([from, to]);
  }
  return out;
}
