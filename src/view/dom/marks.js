// Search hits in finished line elements: each text node is searched by itself, so a term that
// runs across two spans is not marked.
import { hitRe } from '../highlight.js';

function textNodes(node, out) {
  for (const child of node.childNodes) {
    if (child.nodeType === 3) out.push(child);
    else textNodes(child, out);
  }
  return out;
}

export function markTerms(root, terms) {
  if (!terms.length) return;
  const re = hitRe(terms);
  const doc = root.ownerDocument;
  for (const node of textNodes(root, [])) {
    const s = node.data;
    const pieces = [];
    let at = 0;
    for (const m of s.matchAll(re)) {
      if (m.index > at) pieces.push(s.slice(at, m.index));
      const mark = doc.createElement('mark');
      mark.textContent = m[0];
      pieces.push(mark);
      at = m.index + m[0].length;
    }
    if (!pieces.length) continue;
    if (at < s.length) pieces.push(s.slice(at));
    node.replaceWith(...pieces);
  }
}
