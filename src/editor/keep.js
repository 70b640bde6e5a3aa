// The editor's text into the open note.
import { context } from '../context.js';
import { cur, newNote } from '../store/notes.js';

// Stores `text` in the open note and answers the note, or null when it holds the text already.
// When the open note went away (deleted, or dropped by a sync) while its text was still in the
// editor, the text becomes a new note that is the open one: what was typed is never lost.
export function keepText(text, now = Date.now()) {
  const { state } = context;
  let note = cur();
  if (!note) {
    note = newNote(text);
    state.notes.push(note);
    state.active = note.id;
  } else if (note.text === text) return null;
  note.text = text;
  note.updated = now;
  note.dirty = true;
  return note;
}
