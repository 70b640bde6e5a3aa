// The shell's question and file dialogs. A dialog that fails shows its error and counts as
// No or as cancelled, so nothing is deleted, switched or written on a failed question.
import { dialogs } from '../host/shell.js';
import { emit } from './events.js';
import { t } from '../texts/texts.js';

// The question's buttons by text key, and the one Enter answers. Yes and No with No on Enter,
// so a habitual key never deletes or discards; OK and Cancel with OK on Enter where the
// question's text names those and going ahead is what keeps the user's values.
export const YES_NO = { yes: 'yes', no: 'no', default: 'no' };
export const OK_CANCEL = { yes: 'ok', no: 'cancel', default: 'yes' };

async function asked(show) {
  try {
    return await show();
  } catch (error) {
    emit('notice', String(error));
    return null;
  }
}

export async function askUser(message, buttons = YES_NO) {
  const labels = { yes: t(buttons.yes), no: t(buttons.no), default: buttons.default };
  const answer = await asked(() => dialogs.ask(message, { title: 'Quillsum', kind: 'warning', ...labels }));
  return answer === true;
}

export async function dlgOpen(opts) {
  return (await asked(() => dialogs.open(opts))) ?? null;
}

export async function dlgSave(opts) {
  return (await asked(() => dialogs.save(opts))) ?? null;
}
