import { t } from '../texts/texts.js';

// A calculation error: its message is the text of `key` in the current language, ready to show.
export class CE extends Error {
  constructor(key, ...args) {
    super(t(key, ...args));
    this.name = 'CE';
    this.key = key;
  }
}
