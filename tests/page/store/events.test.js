import { test } from 'node:test';
import assert from 'node:assert/strict';
import { emit, on } from '../../../src/store/events.js';

test('every listener hears an event although others fail, and the failures are thrown after all ran', () => {
  const heard = [];
  const boom = new Error('first');
  on('probe-one', () => heard.push('a'));
  on('probe-one', () => {
    throw boom;
  });
  on('probe-one', (payload) => heard.push(`c ${payload}`));
  assert.throws(() => emit('probe-one', 1), (error) => error === boom);
  assert.deepEqual(heard, ['a', 'c 1']);

  on('probe-two', () => {
    throw new Error('x');
  });
  on('probe-two', () => heard.push('after'));
  on('probe-two', () => {
    throw new Error('y');
  });
  assert.throws(() => emit('probe-two'), (error) =>
    error instanceof AggregateError && error.errors.map((e) => e.message).join() === 'x,y');
  assert.equal(heard.at(-1), 'after');
  assert.doesNotThrow(() => emit('nobody-listens'));
});
