import { test } from 'node:test';
import assert from 'node:assert/strict';
import { answers, sent } from '../fake-host.js';
import { fresh, notices } from './setup.js';
import { OK_CANCEL, askUser, dlgOpen, dlgSave } from '../../../src/store/dialogs.js';
import { setLang } from '../../../src/engine/index.js';

const failing = () => {
  throw 'dialog.message not allowed';
};

test('the question: a warning titled Quillsum, true only for Yes', async () => {
  fresh();
  for (const [answer, expected] of [[true, true], [false, false], [null, false]]) {
    answers['dialog.ask'] = () => answer;
    assert.equal(await askUser('Notiz löschen?'), expected);
  }
  assert.deepEqual(sent('dialog.ask')[0].args, {
    title: 'Quillsum',
    kind: 'warning',
    message: 'Notiz löschen?',
    yes: 'Ja',
    no: 'Nein',
    default: 'no',
  });
});

test('the buttons speak the language in force and name the answer Enter gives', async () => {
  const CASES = [
    // [language, buttons, labels and default sent]
    ['de', undefined, { yes: 'Ja', no: 'Nein', default: 'no' }],
    ['en', undefined, { yes: 'Yes', no: 'No', default: 'no' }],
    ['de', OK_CANCEL, { yes: 'OK', no: 'Abbrechen', default: 'yes' }],
    ['en', OK_CANCEL, { yes: 'OK', no: 'Cancel', default: 'yes' }],
  ];
  for (const [lang, buttons, labels] of CASES) {
    fresh();
    setLang(lang);
    answers['dialog.ask'] = () => true;
    await askUser('?', buttons);
    const { yes, no, default: enter } = sent('dialog.ask')[0].args;
    assert.deepEqual({ yes, no, default: enter }, labels, lang);
  }
  setLang('de');
});

test('a failing question shows its error and counts as No', async () => {
  fresh();
  answers['dialog.ask'] = failing;
  assert.equal(await askUser('Notiz löschen?'), false);
  assert.deepEqual(notices, ['dialog.message not allowed']);
});

test('file dialogs pass the options and give the choice or null', async () => {
  fresh();
  const opts = { multiple: false, filters: [{ name: 'Text', extensions: ['txt', 'md', 'calc'] }] };
  const CASES = [
    [dlgOpen, 'dialog.open', '/home/ann/a.txt', '/home/ann/a.txt'],
    [dlgOpen, 'dialog.open', ['/a', '/b'], ['/a', '/b']],
    [dlgOpen, 'dialog.open', null, null],
    [dlgSave, 'dialog.save', '/home/ann/b.txt', '/home/ann/b.txt'],
    [dlgSave, 'dialog.save', undefined, null],
  ];
  for (const [dialog, operation, answer, expected] of CASES) {
    answers[operation] = () => answer;
    assert.deepEqual(await dialog(opts), expected);
    assert.deepEqual(sent(operation).at(-1).args, opts);
  }
  answers['dialog.save'] = failing;
  assert.equal(await dlgSave(opts), null);
  assert.deepEqual(notices, ['dialog.message not allowed']);
});
