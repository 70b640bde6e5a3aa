// A column of many cells kept in groups of a few dozen each. WebKit lays out a block by walking
// all of its children, so a changed cell among ten thousand siblings costs a walk over all of
// them; in groups it costs a walk over the groups and the cells of its own group.
const GROUP = 64;
const GROUP_CLASS = 'grp';

function newGroup() {
  const group = document.createElement('div');
  group.className = GROUP_CLASS;
  return group;
}

// A group grown past twice its size is cut into groups of GROUP cells.
function split(group) {
  const n = group.childElementCount;
  if (n <= 2 * GROUP) return;
  const kids = [...group.children];
  let after = group;
  for (let k = GROUP; k < n; k += GROUP) {
    const next = newGroup();
    next.append(...kids.slice(k, k + GROUP));
    after.after(next);
    after = next;
  }
}

export function groupedColumn(column) {
  return {
    // The cell elements `els` go before the cell element `before`, or at the end when null.
    insert(els, before) {
      if (!els.length) return;
      let group = before?.parentNode ?? column.lastElementChild;
      if (!group) group = column.appendChild(newGroup());
      const frag = document.createDocumentFragment();
      frag.append(...els);
      group.insertBefore(frag, before ?? null);
      split(group);
    },
    remove(el) {
      const group = el.parentNode;
      el.remove();
      if (group && !group.firstChild) group.remove();
    },
    replaceAll(els) {
      column.replaceChildren();
      this.insert(els, null);
    },
    // The column's own children are its groups; a cell's parent is one of them.
    isGroup: (node) => node.parentNode === column,
  };
}
