// Named page events. The store emits one 'change' per change of the state, naming its kind and
// what changed; the view's one subscriber listens and draws. 'notice' carries a text to show,
// 'kept' one that stays reachable.
const listeners = new Map();

export function on(name, fn) {
  if (!listeners.has(name)) listeners.set(name, []);
  listeners.get(name).push(fn);
}

export function emit(name, payload) {
  for (const fn of [...(listeners.get(name) ?? [])]) fn(payload);
}

// A notice about the program's own state (a note it cannot open, a reload after a crash): shown
// as any notice, and 'kept' so it stays reachable once the notice has hidden.
export function keepNotice(text) {
  emit('notice', text);
  emit('kept', text);
}

// `lines`: the open note's text or results changed; `sel`: its selection; `list`: the note list,
// 'now' or 'later' (once typing pauses), or null when it stays.
export function changed(kind, { lines = false, sel = false, list = null } = {}) {
  emit('change', { kind, lines, sel, list });
}
