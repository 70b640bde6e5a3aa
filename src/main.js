// Page start-up: show the notes folder the host reports, and quit when the host asks to close.
import { invoke, listen } from './host/shell.js';

function notesFolder(config) {
  try {
    const stored = JSON.parse(config.settings ?? 'null');
    if (typeof stored?.notesDir === 'string' && stored.notesDir) return stored.notesDir;
  } catch {
    // unreadable settings fall back to the default folder
  }
  return config.defaultDir;
}

async function start() {
  const folder = document.getElementById('notesDir');
  try {
    folder.textContent = notesFolder(await invoke('load_config'));
  } catch (error) {
    folder.textContent = String(error);
  }
  await listen('close-requested', () => invoke('quit'));
}

start();
