// The page's shortcuts: one keydown handler runs every page command of the command table that
// the key fits; the file menu and the buttons run commands of the same table by name.
import { commandsFor, command } from '../shortcuts.js';
import { els } from '../../view/dom/elements.js';

// What the page's commands may do besides calling the store.
const env = {
  close() {
    els.help.hidden = true;
    els.fileMenu.hidden = true;
  },
  search() {
    els.side.classList.add('open');
    els.q.focus();
    els.q.select();
  },
  print() {
    window.print();
  },
};

export const runCommand = (name) => command(name).run(env);

export function init() {
  document.addEventListener('keydown', (event) => {
    for (const row of commandsFor(event, 'page')) {
      if (!row.keepDefault) event.preventDefault();
      row.run(env);
    }
  });
}
