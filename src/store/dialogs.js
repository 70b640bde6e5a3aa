// The shell's question and file dialogs. A dialog that fails shows its error and counts as
// No or as cancelled, so nothing is deleted, switched or written on a failed question.
import { dialogs } from '../host/shell.js';
import { emit } from './events.js';

async function asked(show) {
  try {
    return await show();
  } catch (error) {
    emit('notice', String(error));
    return null;
  }
}

export async function askUser(message) {
  const answer = await asked(() => dialogs.ask(message, { title: 'Quillsum', kind: 'warning' }));
  return answer === true;
}

export async function dlgOpen(opts) {
  return (await asked(() => dialogs.open(opts))) ?? null;
}

export async function dlgSave(opts) {
  return (await asked(() => dialogs.save(opts))) ?? null;
}
