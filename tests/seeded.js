// The seeded generator of random.js with the draws the random tests make of it.
import { rng } from './random.js';

export function generator(seed) {
  const next = rng(seed);
  const int = (n) => Math.floor(next() * n);
  return { next, int, pick: (list) => list[int(list.length)] };
}
