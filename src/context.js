// The page's shared mutable state. Imported bindings cannot be reassigned, so every module reads
// and writes the fields of this one object (context.lang, context.text, ...).
export const context = {
  text: '',
  sel: { s: 0, e: 0 },
  lang: 'de',
  notesDir: '',
  storedDir: null, // { text, dir }: the settings' own text for the notes folder in use
  last: null,
  query: '',
  state: { notes: [], active: null, dec: 'auto', theme: 'auto', lang: null, rates: null },
};
