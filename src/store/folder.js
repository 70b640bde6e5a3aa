// The notes folder as the settings name it, and the text the settings keep for it. "~" and
// "~/…" stand for the home folder; another path that is not absolute names no folder, and the
// default one is used, as for a path with a NUL in it, which the host refuses. What the user
// wrote stays in the settings until another folder is chosen.
import { context } from '../context.js';

// { dir, unusable }: the folder to use, and whether the stored text named none.
export function resolveNotesDir(stored, defaultDir, homeDir) {
  if (stored === undefined) return { dir: defaultDir, unusable: false };
  if (stored.includes('\0')) return { dir: defaultDir, unusable: true };
  if (stored.startsWith('/')) return { dir: stored, unusable: false };
  if (homeDir && (stored === '~' || stored.startsWith('~/'))) {
    const rest = stored.slice(1).replace(/^\/+/, '');
    const home = homeDir.replace(/\/+$/, '');
    return { dir: rest ? `${home}/${rest}` : homeDir, unusable: false };
  }
  return { dir: defaultDir, unusable: true };
}

// The settings' text for the folder in use.
export function notesDirSetting() {
  const stored = context.storedDir;
  return stored && stored.dir === context.notesDir ? stored.text : context.notesDir;
}
