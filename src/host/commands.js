// The host's commands by name, with their argument keys: the one place the page spells them.
import { invoke } from './shell.js';

export const loadConfig = () => invoke('load_config');
export const listNotes = (dir) => invoke('list_notes', { dir });
// `since`: the token of the last listing followed through, or 0; the answer is
// {token, files}, with files null when nothing in the folder changed since.
export const listMeta = (dir, since) => invoke('list_meta', { dir, since });
export const readNote = (dir, name) => invoke('read_note', { dir, name });
// `expected`: what the page last read or wrote of the old name's file ({modified, size, hash}), or null.
export const writeNote = (dir, name, oldName, text, expected = null) =>
  invoke('write_note', { dir, name, oldName, text, expected });
export const keepNote = (dir, name, keepName) => invoke('keep_note', { dir, name, keepName });
export const deleteNote = (dir, name) => invoke('delete_note', { dir, name });
export const readText = (path) => invoke('read_text', { path });
export const writeText = (path, text) => invoke('write_text', { path, text });
export const openFolder = (dir) => invoke('open_folder', { dir });
export const openUrl = (url) => invoke('open_url', { url });
export const saveSettings = (json) => invoke('save_settings', { json });
export const quit = () => invoke('quit');
