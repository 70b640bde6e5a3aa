// The file menu and its actions (new note, import, export with or without results, print, the
// notes folder, the exchange rates), the status text that opens the notes folder, and the
// copy handlers of the results column and the copy button.
import { context } from '../../context.js';
import { t } from '../../texts/texts.js';
import * as host from '../../host/commands.js';
import { dlgOpen, dlgSave } from '../../store/dialogs.js';
import { blankNote } from '../../store/notes.js';
import { baseName, crlf, fileName, firstPath, lf, withResults } from '../../store/export.js';
import { chooseFolder } from '../../store/sync.js';
import { copyAll, copyResult } from './copy.js';
import { $, fileMenu, resEl, statusText } from './elements.js';
import { addNote } from './notelist.js';
import { updateRates } from './rates.js';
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
  new: () => addNote(blankNote()),
  import: importFile,
  export: () => exportFile(fileName(context.text, ''), context.text),
  exportRes: () => exportFile(fileName(context.text, t('withRes')), withResults(context.text, context.last)),
  // The same print path as Ctrl+P: the web view's print command for the page.
  print: () => window.print(),
  rates: updateRates,
  folder: chooseFolder,
  openFolder,
};

// A click on a separator or on the menu's padding picks nothing and leaves the menu open.
function menuClick(event) {
  const entry = event.target.closest('button');
  if (!entry) return;
  fileMenu.hidden = true;
  ACTIONS[entry.dataset.act]();
}

export function initFiles() {
  $('#fileBtn').addEventListener('click', (event) => {
    event.stopPropagation();
    fileMenu.hidden = !fileMenu.hidden;
  });
  fileMenu.addEventListener('click', menuClick);
  document.addEventListener('click', (event) => {
    if (!fileMenu.hidden && !fileMenu.contains(event.target)) fileMenu.hidden = true;
  });
  statusText.addEventListener('click', openFolder);
  resEl.addEventListener('click', copyResult);
  $('#copyAll').addEventListener('click', copyAll);
}
