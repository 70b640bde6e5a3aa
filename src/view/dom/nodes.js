// Walks over the editor element's nodes. Works on anything node-like (nodeType, childNodes,
// data, parentNode), so it runs without a browser.
const TEXT = 3;

// The child of `root` that holds `node`; `root` for the root itself, null outside it.
export function topChild(root, node) {
  for (let n = node; n; n = n.parentNode) {
    if (n === root) return root;
    if (n.parentNode === root) return n;
  }
  return null;
}

// The element point that shows column `rem` of a line element: the first text node long enough
// takes it, so a point on a border goes to the end of the earlier node.
export function pointIn(lineEl, rem) {
  let last = null;
  const walk = (n) => {
    for (const c of n.childNodes) {
      if (c.nodeType === TEXT) {
        if (c.data.length >= rem) return { node: c, offset: rem };
        rem -= c.data.length;
        last = c;
      } else {
        const found = walk(c);
        if (found) return found;
      }
    }
    return null;
  };
  return walk(lineEl) ?? (last ? { node: last, offset: last.data.length } : { node: lineEl, offset: 0 });
}
