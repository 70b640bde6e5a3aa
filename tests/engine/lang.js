import { context } from '../../src/context.js';
import { setLang } from '../../src/engine/settings.js';
import { t } from '../../src/texts/texts.js';

// Runs fn with the page-wide language set to lang, and puts the previous one back.
export function inLang(lang, fn) {
  const saved = context.lang;
  setLang(lang);
  try {
    return fn();
  } finally {
    setLang(saved);
  }
}

// An error as the results column shows it: "!" and the message in lang.
export const errIn = (lang, key, ...args) => inLang(lang, () => `!${t(key, ...args)}`);
