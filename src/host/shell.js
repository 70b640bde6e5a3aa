// The page's handle on the shell's script object: the command bridge, page events and dialogs.
export const SHELL = globalThis.__QUILLSUM__ ?? null;
export const IS_APP = SHELL !== null;

// Async, so that a page without the shell gets a failed request rather than a thrown error.
export async function invoke(cmd, args = {}) {
  return SHELL.invoke(cmd, args);
}

export function listen(event, handler) {
  return SHELL.event.listen(event, handler);
}

export const dialogs = SHELL?.dialog ?? null;
