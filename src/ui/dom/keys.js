// The page-wide keyboard shortcuts: one keydown handler runs the action of every row that fits.
import { t } from '../../texts/texts.js';
import { save } from '../../store/save.js';
import { blankNote } from '../../store/notes.js';
import { addNote } from './notelist.js';
import { shortcutsFor } from '../shortcuts.js';
import { fileMenu, helpEl, qIn, side } from './elements.js';
import { toast } from './toast.js';

const ACTIONS = {
  close() {
    helpEl.hidden = true;
    fileMenu.hidden = true;
  },
  search() {
    side.classList.add('open');
    qIn.focus();
    qIn.select();
  },
  save() {
    save(true);
    toast(t('saved'));
  },
  new() {
    addNote(blankNote());
  },
  print() {
    window.print();
  },
};

export function initKeys() {
  document.addEventListener('keydown', (event) => {
    for (const row of shortcutsFor(event)) {
      if (row.prevent) event.preventDefault();
      ACTIONS[row.act]();
    }
  });
}
