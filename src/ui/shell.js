// The page's handle on the shell's script object: the command bridge and page events.
export const SHELL = globalThis.__QUILLSUM__ ?? null;

export function invoke(cmd, args = {}) {
  return SHELL.invoke(cmd, args);
}

export function listen(event, handler) {
  return SHELL.event.listen(event, handler);
}
