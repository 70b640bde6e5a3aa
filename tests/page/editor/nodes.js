// Hand-built node-like objects, enough for the editor's read-back: elements, text, line breaks.
export function el(name, ...children) {
  const node = { nodeType: 1, nodeName: name, childNodes: [], parentNode: null };
  for (const c of children) {
    const child = typeof c === 'string' ? text(c) : c;
    child.parentNode = node;
    node.childNodes.push(child);
  }
  return node;
}

export function text(data) {
  return { nodeType: 3, nodeName: '#text', data, childNodes: [], parentNode: null };
}

export const br = () => el('BR');
export const comment = (data) => ({ nodeType: 8, nodeName: '#comment', data, childNodes: [], parentNode: null });

// The editor as the view draws it: one DIV per line, an empty line holding a single BR.
export function drawn(content) {
  return el('DIV', ...content.split('\n').map((line) => (line ? el('DIV', el('SPAN', line)) : el('DIV', br()))));
}
