// What a language switch does to the notes when the user agrees to convert them.
import { convertText } from '../engine/index.js';

// Rewrites every note's numbers from the notation `from` into `to`. A changed note is marked for
// writing and keeps its `updated` time, so the note list keeps its order.
export function convertNotes(notes, from, to) {
  for (const note of notes) {
    const text = convertText(note.text, from, to);
    if (text === note.text) continue;
    note.text = text;
    note.dirty = true;
  }
}
