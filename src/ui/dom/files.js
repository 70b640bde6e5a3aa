// The file menu and its actions (new note, import, export with or without results, print, the
// notes folder, the exchange rates), the status text that opens the notes folder, and the
// copy handlers of the results column and the copy button.
import { chooseFolder, updateRates } from '../../store/actions.js';
import { exportNote, importFile, openFolder } from '../../store/transfer.js';
import { els } from '../../view/dom/elements.js';
import { copyAll, copyResult } from './copy.js';
import { runCommand } from './keys.js';

// The menu entries by their data-act.
const ACTIONS = {
  new: () => runCommand('new'),
  import: importFile,
  export: () => exportNote(false),
  exportRes: () => exportNote(true),
  print: () => runCommand('print'),
  rates: updateRates,
  folder: chooseFolder,
  openFolder,
};

// A click on a separator or on the menu's padding picks nothing and leaves the menu open.
function menuClick(event) {
  const entry = event.target.closest('button');
  if (!entry) return;
  els.fileMenu.hidden = true;
  ACTIONS[entry.dataset.act]();
}

export function init() {
  const { fileMenu } = els;
  els.fileBtn.addEventListener('click', (event) => {
    event.stopPropagation();
    fileMenu.hidden = !fileMenu.hidden;
  });
  fileMenu.addEventListener('click', menuClick);
  document.addEventListener('click', (event) => {
    if (!fileMenu.hidden && !fileMenu.contains(event.target)) fileMenu.hidden = true;
  });
  els.statusText.addEventListener('click', openFolder);
  els.res.addEventListener('click', copyResult);
  els.copyAll.addEventListener('click', copyAll);
}
