import { test } from 'node:test';
import assert from 'node:assert/strict';
import { markTerms } from '../../../src/view/dom/marks.js';

// Just enough of a document for marking: elements, text nodes, replaceWith, and a markup view.
const doc = {
  createElement: (name) => node({ nodeType: 1, name }),
};

function node(fields) {
  const n = { childNodes: [], parentNode: null, ownerDocument: doc, ...fields };
  n.replaceWith = (...items) => {
    const kids = n.parentNode.childNodes;
    const made = items.map((item) => (typeof item === 'string' ? text(item) : item));
    for (const m of made) m.parentNode = n.parentNode;
    kids.splice(kids.indexOf(n), 1, ...made);
  };
  Object.defineProperty(n, 'textContent', {
    set(s) {
      n.childNodes = [text(s)];
      n.childNodes[0].parentNode = n;
    },
  });
  return n;
}

const text = (data) => node({ nodeType: 3, data });

function el(name, cls, ...children) {
  const e = node({ nodeType: 1, name, cls });
  for (const c of children) {
    const child = typeof c === 'string' ? text(c) : c;
    child.parentNode = e;
    e.childNodes.push(child);
  }
  return e;
}

const html = (n) => (n.nodeType === 3
  ? n.data
  : `<${n.name}${n.cls ? `.${n.cls}` : ''}>${n.childNodes.map(html).join('')}</${n.name}>`);

// The line «10kg» as the highlighter draws it: number and unit in spans of their own.
const tenKg = () => el('div', '', el('span', 'tn', '10'), el('span', 'tu', 'kg'));

test('hits are marked inside the text node that holds them', () => {
  const line = tenKg();
  markTerms(line, ['kg']);
  assert.equal(html(line), '<div><span.tn>10</span><span.tu><mark>kg</mark></span></div>');
});

test('a term across two spans is not marked', () => {
  const line = tenKg();
  markTerms(line, ['10kg']);
  assert.equal(html(line), '<div><span.tn>10</span><span.tu>kg</span></div>');
});

test('case-insensitive, left to right, the first listed term winning, the text kept', () => {
  const line = el('div', '', 'Miete Kg und kgk: KG', el('span', 'tc', '// kg'));
  markTerms(line, ['kgk', 'kg', 'miete']);
  assert.equal(
    html(line),
    '<div><mark>Miete</mark> <mark>Kg</mark> und <mark>kgk</mark>: <mark>KG</mark>'
      + '<span.tc>// <mark>kg</mark></span></div>',
  );
});

test('without terms, or without a hit, nothing changes', () => {
  for (const terms of [[], ['xyz']]) {
    const line = tenKg();
    markTerms(line, terms);
    assert.equal(html(line), '<div><span.tn>10</span><span.tu>kg</span></div>');
  }
  const special = el('div', '', 'a.b a+b (c)');
  markTerms(special, ['a+b', '(c)']);
  assert.equal(html(special), '<div>a.b <mark>a+b</mark> <mark>(c)</mark></div>');
});
