// The file menu and its actions (new note, import, export with or without results, print, the
// notes folder, the exchange rates), the status text that opens the notes folder, and the
// copy handlers of the results column and the copy button.
import { context } from '../../context.js';
import * as host from '../../host/commands.js';
import { addNote, chooseFolder, updateRates } from '../../store/actions.js';
import { dlgOpen, dlgSave } from '../../store/dialogs.js';
import { baseName, crlf, fileName, firstPath, lf, withResults } from '../../store/export.js';
import { t } from '../../texts/texts.js';
import { els } from '../../view/dom/elements.js';
import { copyAll, copyResult } from './copy.js';
import { runCommand } from './keys.js';
import { toast } from './toast.js';

const IMPORT_FILTERS = [{ name: 'Text', extensions: ['txt', 'md', 'calc'] }];
const EXPORT_FILTERS = [{ name: 'Text', extensions: ['txt'] }];

async function importFile() {
  const path = firstPath(await dlgOpen({ multiple: false, filters: IMPORT_FILTERS }));
  if (!path) return;
  let text;
  try {
    text = await host.readText(path);
  } catch (error) {
    toast(t('saveFailFile', error));
    return;
  }
  addNote(lf(text));
  toast(t('imported', baseName(path)));
}

async function exportFile(name, text) {
  const path = await dlgSave({ defaultPath: name, filters: EXPORT_FILTERS });
  if (!path) return;
  try {
    await host.writeText(path, crlf(text));
    toast(t('exported', baseName(path)));
  } catch (error) {
    toast(t('saveFailFile', error));
  }
}

// The file manager's failure is shown as it is, without the saving prefix.
async function openFolder() {
  try {
    await host.openFolder(context.notesDir);
  } catch (error) {
    toast(String(error));
  }
}

// The menu entries by their data-act.
const ACTIONS = {
  new: () => runCommand('new'),
  import: importFile,
  export: () => exportFile(fileName(context.text, ''), context.text),
  exportRes: () => exportFile(fileName(context.text, t('withRes')), withResults(context.text, context.last)),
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
