// A cache of what depends only on a text. It is bounded in entries and in the characters of its
// keys, so that editing one very long line does not keep every version of that line.
const MAX_ENTRIES = 50000;
const MAX_CHARS = 1000000;

// A line split from a note can be a slice that keeps the whole note text alive; a cached key, and
// everything derived from it, is built from a copy of its own so that old notes can be collected.
const ownCopy = (s) => JSON.parse(JSON.stringify(s));

export class TextMemo {
  constructor() {
    this.map = new Map();
    this.chars = 0;
  }

  get(key, make) {
    let v = this.map.get(key);
    if (v === undefined) {
      if (this.map.size >= MAX_ENTRIES || this.chars + key.length > MAX_CHARS) {
        this.map.clear();
        this.chars = 0;
      }
      const own = ownCopy(key);
      v = make(own);
      this.map.set(own, v);
      this.chars += key.length;
    }
    return v;
  }
}
