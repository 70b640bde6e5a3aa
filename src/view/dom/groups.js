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

export function groupedColumn(column) {
  // Fresh groups of GROUP cells, filled before they enter the column, after `after` or at its end.
  function placeGroups(cells, after) {
    for (let k = 0; k < cells.length; k += GROUP) {
      const group = newGroup();
      group.append(...cells.slice(k, k + GROUP));
      if (after) after.after(group);
      else column.append(group);
      after = group;
    }
  }

  return {
    // The cell elements `els` go before the cell element `before`, or at the end when null.
    insert(els, before) {
      if (!els.length) return;
      const group = before?.parentNode ?? column.lastElementChild;
      if (group && group.childElementCount + els.length <= 2 * GROUP) {
        const frag = document.createDocumentFragment();
        frag.append(...els);
        group.insertBefore(frag, before ?? null);
        return;
      }
      // Too many for one group: the new cells and the group's cells from `before` on move into
      // fresh groups after it.
      const moved = [];
      for (let n = before; n; n = n.nextSibling) moved.push(n);
      placeGroups([...els, ...moved], group);
      if (group && !group.firstChild) group.remove();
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
