// The page's shared mutable state. Imported bindings cannot be reassigned, so every module reads
// the fields of this one object (context.lang, context.text, ...); only the store writes them.
// The state's settings come from the settings table (store/settings.js) when the store resets it.
export const context = {
  text: '',
  sel: { s: 0, e: 0 },
  lang: 'de',
  notesDir: '',
  storedDir: null, // { text, dir }: the settings' own text for the notes folder in use
  last: null,
  query: '',
  state: { notes: [], active: null },
};
