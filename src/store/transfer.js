// Texts in and out of the program as files: importing one as a new note, exporting the open note
// with or without its results, and showing the notes folder in the file manager.
import { context } from '../context.js';
import * as host from '../host/commands.js';
import { t } from '../texts/texts.js';
import { addNote, allResults } from './actions.js';
import { dlgOpen, dlgSave } from './dialogs.js';
import { emit } from './events.js';
import { baseName, crlf, fileName, firstPath, lf, withResults } from './export.js';
import { refusedSize, sizeText } from './oversize.js';

const IMPORT_FILTERS = [{ name: 'Text', extensions: ['txt', 'md', 'calc'] }];
const EXPORT_FILTERS = [{ name: 'Text', extensions: ['txt'] }];

export async function importFile() {
  const path = firstPath(await dlgOpen({ title: t('import'), multiple: false, filters: IMPORT_FILTERS }));
  if (!path) return;
  let text;
  try {
    text = await host.readText(path);
  } catch (error) {
    const size = refusedSize(error);
    emit('notice', size === null ? t('saveFailFile', error) : t('importTooLarge', baseName(path), sizeText(size)));
    return;
  }
  addNote(lf(text));
  emit('notice', t('imported', baseName(path)));
}

// `title`: the dialog's, the menu entry's text.
async function exportFile(title, name, text) {
  const path = await dlgSave({ title, defaultPath: name, filters: EXPORT_FILTERS });
  if (!path) return;
  try {
    await host.writeText(path, crlf(text));
    emit('notice', t('exported', baseName(path)));
  } catch (error) {
    emit('notice', t('saveFailFile', error));
  }
}

// The results are the store's, whether or not the sheet has drawn them.
export const exportNote = (results) =>
  results
    ? exportFile(t('exportRes'), fileName(context.text, t('withRes')), withResults(context.text, allResults()))
    : exportFile(t('export'), fileName(context.text, ''), context.text);

// The file manager's failure is shown as it is, without the saving prefix.
export async function openFolder() {
  try {
    await host.openFolder(context.notesDir);
  } catch (error) {
    emit('notice', String(error));
  }
}
