import { context } from '../../src/context.js';

// Runs fn with the page-wide language set to lang, and puts the previous one back.
export function inLang(lang, fn) {
  const saved = context.lang;
  context.lang = lang;
  try {
    return fn();
  } finally {
    context.lang = saved;
  }
}
