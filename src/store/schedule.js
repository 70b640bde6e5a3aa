// When save runs happen, with the timers passed in: a run 600 ms after the last change, yet at
// the latest 2 s after the first change not yet saved, so steady typing is saved too; and while
// a write has failed, a retry every few seconds.
export const SAVE_DELAY_MS = 600;
export const SAVE_CEILING_MS = 2000;
export const RETRY_MS = 3000;

export const systemTimers = {
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (timer) => clearTimeout(timer),
  now: () => Date.now(),
};

// `request()` asks for a run, `cancel()` drops the pending one.
export function debounced(run, { delay = SAVE_DELAY_MS, ceiling = SAVE_CEILING_MS, timers = systemTimers } = {}) {
  let timer = null;
  let first = null;
  const cancel = () => {
    timers.clearTimeout(timer);
    timer = null;
    first = null;
  };
  return {
    request() {
      const now = timers.now();
      timers.clearTimeout(timer);
      first ??= now;
      timer = timers.setTimeout(() => {
        cancel();
        run();
      }, Math.max(0, Math.min(delay, first + ceiling - now)));
    },
    cancel,
  };
}

// `start()` schedules one run unless one is pending; the run decides whether to start again.
export function retrying(run, { every = RETRY_MS, timers = systemTimers } = {}) {
  let timer = null;
  return {
    start() {
      if (timer !== null) return;
      timer = timers.setTimeout(() => {
        timer = null;
        run();
      }, every);
    },
  };
}
