import { mock, test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, sent } from '../fake-host.js';
import { editTo, fresh, notices, stored } from './setup.js';
import { context } from '../../../src/context.js';
import { openNote } from '../../../src/store/actions.js';
import { exportNote, importFile } from '../../../src/store/transfer.js';

const { state } = context;
// The save runs that opening and editing ask for never come: these tests look at other requests.
mock.timers.enable({ apis: ['setTimeout'] });

function page(text) {
  fresh();
  state.notes = [stored('Plan', text)];
  openNote('id-Plan');
}

test('an export with results takes them from the state, as the last edit left it', async () => {
  page('Plan\n2 + 3');
  editTo({ text: 'Plan\n2 + 30', sel: { s: 11, e: 11 }, kind: 'typing' });
  answers['dialog.save'] = () => '/home/ann/Plan (mit Ergebnissen).txt';
  answers.write_text = () => null;
  await exportNote(true);
  assert.deepEqual(sent('dialog.save')[0].args.defaultPath, 'Plan (mit Ergebnissen).txt');
  assert.equal(sent('dialog.save')[0].args.title, 'Mit Ergebnissen exportieren');
  assert.deepEqual(sent('write_text')[0].args, { path: '/home/ann/Plan (mit Ergebnissen).txt', text: 'Plan\r\n2 + 30   = 32\r\n' });
  assert.deepEqual(notices, ['Gespeichert: Plan (mit Ergebnissen).txt']);
});

test('an import becomes a new open note with line feeds; a failed read says why and adds nothing', async () => {
  page('Plan');
  answers['dialog.open'] = () => ['/home/ann/Liste.txt'];
  answers.read_text = () => 'Liste\r\n1 + 1\r';
  await importFile();
  assert.deepEqual([state.notes.length, context.text, context.sel], [2, 'Liste\n1 + 1\n', { s: 12, e: 12 }]);
  assert.deepEqual(notices, ['„Liste.txt“ importiert']);

  const FAILED = [
    ['/home/ann/weg.txt', 'No such file or directory (os error 2)', 'Speichern fehlgeschlagen: No such file or directory (os error 2)'],
    ['/home/ann/Protokoll.txt', 'too large: 2000001', '„Protokoll.txt“ ist zu groß zum Importieren (2,0 MB)'],
  ];
  for (const [path, error, notice] of FAILED) {
    page('Plan');
    answers['dialog.open'] = () => path;
    answers.read_text = () => {
      throw error;
    };
    await importFile();
    assert.deepEqual([state.notes.length, notices], [1, [notice]]);
  }
});
