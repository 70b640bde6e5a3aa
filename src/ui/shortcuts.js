// The page-wide keyboard shortcuts as data. A row names its key in lower case, so Shift and
// Caps Lock only count where a row asks for them; `ctrl` is the Ctrl or the Meta key.
const SHORTCUTS = [
  { key: 'escape', act: 'close', prevent: false },
  { key: 'k', ctrl: true, act: 'search', prevent: true },
  { key: 'f', ctrl: true, shift: true, act: 'search', prevent: true },
  { key: 's', ctrl: true, act: 'save', prevent: true },
  { key: 'n', ctrl: true, act: 'new', prevent: true },
  // WebKitGTK's view has no print key of its own, so the page gives Ctrl+P the print command.
  { key: 'p', ctrl: true, act: 'print', prevent: true },
];

const fits = (row, event) =>
  row.key === String(event.key).toLowerCase() &&
  (!row.ctrl || event.ctrlKey || event.metaKey) &&
  (!row.shift || event.shiftKey);

// Every row a key event fits, in table order.
export const shortcutsFor = (event) => SHORTCUTS.filter((row) => fits(row, event));
