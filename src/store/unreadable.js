// Note files that are no UTF-8 text: the page cannot show them, so it leaves them out and never
// writes over them, and names each version of such a file once.
import { nameKey } from './titles.js';

export const NOT_UTF8 = 'stream did not contain valid UTF-8';

const told = new Set();

// True the first time a file is met in this version.
export function firstMet(name, modified) {
  const key = `${nameKey(name)}\n${modified}`;
  if (told.has(key)) return false;
  told.add(key);
  return true;
}
