// The page's shortcuts: one keydown handler runs every page command of the command table that
// the key fits; the file menu and the buttons run commands of the same table by name.
import { commandsFor, command } from '../shortcuts.js';
import { context } from '../../context.js';
import { fileName } from '../../store/export.js';
import { els } from '../../view/dom/elements.js';

const PAGE_TITLE = 'Quillsum';

// The row the note list's keyboard lands on: the open note's, else the first drawn.
const listTarget = () => els.notes.querySelector('.note.on .open') ?? els.notes.querySelector('.open');

// What the page's commands may do besides calling the store; `quit` comes from the start-up.
const env = {
  quit: null,
  close() {
    els.help.hidden = true;
    els.fileMenu.hidden = true;
  },
  search() {
    els.side.classList.add('open');
    els.q.focus();
    els.q.select();
  },
  // The host proposes the page's title as a printed PDF's name. A new title reaches the host
  // with the next frame, and the host takes it as the print starts.
  print() {
    document.title = fileName(context.text, '', '');
    requestAnimationFrame(() =>
      setTimeout(() => {
        window.print();
        document.title = PAGE_TITLE;
      }),
    );
  },
  help() {
    els.help.hidden = false;
  },
  // In the narrow layout the list slides in, as the menu button shows it.
  toList() {
    if (document.activeElement !== els.ed) return;
    els.side.classList.add('open');
    (listTarget() ?? els.q).focus();
  },
};

export const runCommand = (name) => command(name).run(env);

export function init(quit) {
  env.quit = quit;
  document.addEventListener('keydown', (event) => {
    for (const row of commandsFor(event, 'page')) {
      if (!row.keepDefault) event.preventDefault();
      row.run(env);
    }
  });
}
