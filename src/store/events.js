// Named page events. The store emits one 'change' per change of the state, naming its kind and
// what changed; the view's one subscriber listens and draws. 'notice' carries a text to show,
// 'kept' one that stays reachable.
const listeners = new Map();

export function on(name, fn) {
  if (!listeners.has(name)) listeners.set(name, []);
  listeners.get(name).push(fn);
}

// Every listener hears the event, also after one of them failed; the failure is thrown once all
// have run (all failures together when more than one failed).
export function emit(name, payload) {
  const errors = [];
  for (const fn of [...(listeners.get(name) ?? [])]) {
    try {
      fn(payload);
    } catch (error) {
      errors.push(error);
    }
  }
  if (errors.length === 1) throw errors[0];
  if (errors.length) throw new AggregateError(errors, `${errors.length} listeners of '${name}' failed`);
}

// A notice about the program's own state (a note it cannot open, a reload after a crash): shown
// as any notice, and 'kept' so it stays reachable once the notice has hidden.
export function keepNotice(text) {
  emit('notice', text);
  emit('kept', text);
}

// What changed, which the subscriber reads; the kind says what else goes with it (another note,
// the texts, the status line). `lines`: the open note's lines are to be drawn (its text, its
// results, or what the editor element shows); `sel`: the state's selection is to be placed in the
// editor; `list`: the note list, 'now' or 'later' (once typing pauses), or null when it stays.
export function changed(kind, { lines = false, sel = false, list = null } = {}) {
  emit('change', { kind, lines, sel, list });
}
