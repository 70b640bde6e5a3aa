// A stand-in for the shell's script object, installed before the page modules load (they read
// it at import). It records every request in order and answers from a table of handlers that a
// test may replace; a handler's throw is the command's error text.
const folder = { modified: 1_000 };

// Like the host: letter case alone never renames a file; every write moves the clock on.
function writeNote({ name, oldName }) {
  folder.modified += 1;
  const kept = oldName != null && oldName.toLowerCase() === name.toLowerCase();
  return { name: kept ? oldName : name, modified: folder.modified };
}

const DEFAULTS = {
  load_config: () => ({ settings: null, defaultDir: '/home/ann/Documents/Quillsum' }),
  list_notes: () => [],
  write_note: writeNote,
  delete_note: () => null,
  save_settings: () => null,
};

export const requests = [];
export const answers = {};

export function reset() {
  requests.length = 0;
  for (const key of Object.keys(answers)) delete answers[key];
  Object.assign(answers, DEFAULTS);
  folder.modified = 1_000;
}
reset();

async function request(cmd, args) {
  requests.push({ cmd, args });
  const handler = answers[cmd];
  if (!handler) throw `no answer for ${cmd}`;
  return handler(args);
}

// The requests of one command, or of all when none is named.
export const sent = (cmd) => requests.filter((r) => cmd === undefined || r.cmd === cmd);

// A promise with its resolve and reject at hand, for answers a test holds back.
export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

// Holds every answer of `cmd` back until the test lets it go: one gate a request, in order.
export function hold(cmd) {
  const held = [];
  const answer = answers[cmd];
  answers[cmd] = (args) => {
    const gate = deferred();
    held.push(gate);
    return gate.promise.then(() => answer(args));
  };
  return held;
}

globalThis.__QUILLSUM__ = {
  invoke: (cmd, args = {}) => request(cmd, args),
  dialog: {
    ask: (message, options = {}) => request('dialog.ask', { ...options, message }),
    open: (options = {}) => request('dialog.open', options),
    save: (options = {}) => request('dialog.save', options),
  },
};
