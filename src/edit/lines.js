// Line lookup in the note's text: offsets are UTF-16 code units, lines end at "\n".

// The line that holds `pos`; an offset at a line's end belongs to that line.
export function lineAt(text, pos) {
  const ls = pos > 0 ? text.lastIndexOf('\n', pos - 1) + 1 : 0;
  const next = text.indexOf('\n', pos);
  const le = next === -1 ? text.length : next;
  let idx = 0;
  for (let i = text.indexOf('\n'); i !== -1 && i < ls; i = text.indexOf('\n', i + 1)) idx++;
  return { ls, le, line: text.slice(ls, le), col: pos - ls, idx };
}

// Offsets of the first character of every line.
export function lineStarts(text) {
  const starts = [0];
  for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
  return starts;
}
