// The 32-bit FNV-1a hash of a text's UTF-8 bytes, as eight lowercase hex digits: the write guard
// sends it, so a change outside that keeps the file's time and size is still seen.
const encoder = new TextEncoder();
const OFFSET_BASIS = 0x811c9dc5;
const PRIME = 0x01000193;

export function fnv1a(text) {
  let hash = OFFSET_BASIS;
  for (const byte of encoder.encode(text)) hash = Math.imul(hash ^ byte, PRIME);
  return (hash >>> 0).toString(16).padStart(8, '0');
}
