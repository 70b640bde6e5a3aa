// The long notes the benchmarks open, in the program and in the peer editor alike: a title, the
// line typed into near the top, and a block of everyday lines again and again.
// The line typed into near the top, the note's second: digits go after its 7; it ends no block
// and assigns nothing.
export const TYPED = 'Messwert: 7';
export const BODY = ['Miete: 1.250 €', 'Strom = 84,50 €', 'Summe', 'x = 3 kg * 4', 'x in g', '- [ ] 12 m * 3 m',
  '# Abschnitt', '100 km / 2 h', 'vor * 2', '19 % von 200', 'Text ohne Rechnung', ''];
const ASSIGNMENT = BODY.indexOf('x = 3 kg * 4');

export const longNote = (title, lines) =>
  [title, TYPED, ...Array.from({ length: lines - 2 }, (_, i) => BODY[i % BODY.length])].join('\n');

// The assignment in the middle of a note of `lines` lines, typed at its end as people type: its
// variable is read by the line after it and assigned again a block later.
export const middleLine = (lines) => {
  const half = Math.floor(lines / 2);
  return half + ((ASSIGNMENT - (half - 2)) % BODY.length + BODY.length) % BODY.length;
};

// The keys typed: a digit and then Backspace, so the line's value changes with every key and the
// line stays short. The first `WARM_UP` are not counted.
export const WARM_UP = 2;
export const keyAt = (i, backspace) => (i % 2 ? backspace : String(((i >> 1) % 9) + 1));
export const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
