// The engine's one cache shape: what depends only on a key, made on the first look-up and kept up
// to a bound. A full memo starts afresh rather than tracking which entry is oldest. Text keys also
// count their characters, so that editing one very long line does not keep every version of it.
const MAX_ENTRIES = 50000;
const MAX_CHARS = 1000000;

// A line split from a note can be a slice that keeps the whole note text alive; a text key, and
// everything derived from it, is built from a copy of its own so that old notes can be collected.
const ownCopy = (s) => JSON.parse(JSON.stringify(s));

export class Memo {
  // `copy: false` for text keys that are parts of a kept copy already (another memo's key).
  constructor(maxEntries = MAX_ENTRIES, { copy = true } = {}) {
    this.maxEntries = maxEntries;
    this.copy = copy;
    this.map = new Map();
    this.chars = 0;
  }

  // `make(key)` gives the value for a key not yet kept; it never gives undefined.
  get(key, make) {
    let v = this.map.get(key);
    if (v === undefined) {
      const text = typeof key === 'string';
      const chars = text ? key.length : 0;
      if (this.map.size >= this.maxEntries || this.chars + chars > MAX_CHARS) this.clear();
      const own = text && this.copy ? ownCopy(key) : key;
      v = make(own);
      this.map.set(own, v);
      this.chars += chars;
    }
    return v;
  }

  clear() {
    this.map.clear();
    this.chars = 0;
  }
}
