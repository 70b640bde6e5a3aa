// The program's process tree as /proc shows it: which processes, their memory and CPU time, and
// when the program started. Other programs may run on this machine at the same time.
import { readdirSync, readFileSync } from 'node:fs';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The fields of /proc/PID/stat after the command's name, which may hold blanks.
const statFields = (pid) => {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
};

// Processes for which `predicate` holds, and everything they started.
export function treeOf(predicate) {
  const pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name));
  const parent = new Map();
  const roots = [];
  for (const pid of pids) {
    try {
      parent.set(pid, statFields(pid)[1]);
      if (predicate(pid)) roots.push(pid);
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Set(roots);
  for (let grown = true; grown; ) {
    grown = false;
    for (const [pid, ppid] of parent) {
      if (tree.has(ppid) && !tree.has(pid)) {
        tree.add(pid);
        grown = true;
      }
    }
  }
  return [...tree];
}

const commOf = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
// The sum of the named smaps_rollup fields (kB) over the processes.
const rollupKiB = (pids, fields) =>
  pids.reduce((sum, pid) => {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      for (const field of fields) sum += Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
      return sum;
    } catch {
      return sum;
    }
  }, 0);
// PSS, and the private pages alone, which programs running beside ours do not change.
export const memoryOf = (pids) => ({ pss: rollupKiB(pids, ['Pss']), own: rollupKiB(pids, ['Private_Clean', 'Private_Dirty']) });

// Ours is the program with our HOME.
export const isProgram = (home) => (pid) => {
  try {
    return commOf(pid).startsWith('quillsum-autom') && readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`);
  } catch {
    return false;
  }
};

const TICKS_PER_S = 100;

// Process start in ms since 1970: the start tick counts from boot, and the boot time comes from
// the uptime read beside the clock (the whole seconds of /proc/stat's btime are up to 1 s off).
export function startedAt(pid) {
  const bootedAt = Date.now() - Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]) * 1000;
  return bootedAt + (Number(statFields(pid)[19]) * 1000) / TICKS_PER_S;
}

// User and system time of the processes, in seconds.
export const cpuSeconds = (pids) =>
  pids.reduce((sum, pid) => {
    try {
      const fields = statFields(pid);
      return sum + (Number(fields[11]) + Number(fields[12])) / TICKS_PER_S;
    } catch {
      return sum;
    }
  }, 0);
