// The texts that leave and enter the program as files or on the clipboard: the note with its
// results in a column, the export's file name and line ends, and an imported file's text.
import { exportName, titleOf } from './titles.js';

const COLUMN_MAX = 56;
const RESULT_SEP = '   = ';

const hasResult = (r) => r != null && r.err === undefined;

// `last` is the note's evaluation: one entry per line, none or an error for lines without a result.
export function withResults(text, last) {
  const lines = text.split('\n');
  const results = last?.lines ?? [];
  let width = 0;
  lines.forEach((line, i) => {
    if (hasResult(results[i])) width = Math.max(width, line.length);
  });
  width = Math.min(width, COLUMN_MAX);
  const out = lines.map((line, i) =>
    hasResult(results[i]) ? `${line.padEnd(width)}${RESULT_SEP}${results[i].text}` : line,
  );
  return `${out.join('\n').trimEnd()}\n`;
}

export const fileName = (text, suffix, ext) => exportName(titleOf(text), suffix, ext);

// Exports go out with Windows line ends; imports come in with line feeds only.
export const crlf = (text) => text.replaceAll('\n', '\r\n');
export const lf = (text) => text.replace(/\r\n?/g, '\n');

// An open dialog may answer a list of paths: the first one counts.
export const firstPath = (answer) => (Array.isArray(answer) ? (answer[0] ?? null) : answer);

export const baseName = (path) => path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
