// The file menu, whose entries run the command table's rows by their data-act, the status text
// that opens the notes folder, and the copy handlers of the results column and the copy button.
import { openFolder } from '../../store/transfer.js';
import { els } from '../../view/dom/elements.js';
import { copyAll, copyResult, resultKey } from './copy.js';
import { runCommand } from './keys.js';

// A click on a separator or on the menu's padding picks nothing and leaves the menu open.
function menuClick(event) {
  const entry = event.target.closest('button');
  if (!entry) return;
  els.fileMenu.hidden = true;
  runCommand(entry.dataset.act);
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
  els.statusText.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    openFolder();
  });
  els.res.addEventListener('click', copyResult);
  els.res.addEventListener('keydown', resultKey);
  els.copyAll.addEventListener('click', copyAll);
}
