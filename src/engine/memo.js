// A cache of what depends only on a text. It is bounded in entries and in the characters of its
// keys, so that editing one very long line does not keep every version of that line.
export class TextMemo {
  constructor(maxEntries, maxChars) {
    this.maxEntries = maxEntries;
    this.maxChars = maxChars;
    this.map = new Map();
    this.chars = 0;
  }

  get(key, make) {
    let v = this.map.get(key);
    if (v === undefined) {
      if (this.map.size >= this.maxEntries || this.chars + key.length > this.maxChars) {
        this.map.clear();
        this.chars = 0;
      }
      v = make(key);
      this.map.set(key, v);
      this.chars += key.length;
    }
    return v;
  }
}
