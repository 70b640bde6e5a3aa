// Syncthing instances on 127.0.0.1 that share one folder each, as computers of one user would:
// discovery, relays, NAT, usage and crash reporting and upgrades off, each device dialling its
// peers directly; two of them, or more in a ring, each sharing with its two neighbours. Stopped
// with the test.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { freePort, start, stop, waitFor } from './harness.js';

const run = promisify(execFile);
const FOLDER = 'quillsum';

// Options of the generated configuration, as this test needs them.
const OPTIONS = {
  globalAnnounceEnabled: 'false',
  localAnnounceEnabled: 'false',
  relaysEnabled: 'false',
  natEnabled: 'false',
  urAccepted: '-1',
  startBrowser: 'false',
  autoUpgradeIntervalH: '0',
  crashReportingEnabled: 'false',
};

const set = (xml, tag, value) => xml.replace(new RegExp(`<${tag}>[^<]*</${tag}>`), `<${tag}>${value}</${tag}>`);

// The configuration Syncthing generated, with the shared folder and the peers added: the folder
// and the peers take every setting from the generated defaults but those given.
// `watchDelay`: seconds the file watcher gathers changes before it scans; `rescan`: seconds
// between full scans, or null for the default; `maxConflicts`: conflict copies kept of a file
// (-1 all of them, null the default, which deletes all but the newest ten and the words in the
// older ones with them).
function config(own, peers, { watchDelay, rescan, maxConflicts }) {
  let xml = readFileSync(join(own.home, 'config.xml'), 'utf8');
  const defaults = /<defaults>([\s\S]*)<\/defaults>/.exec(xml)[1];
  const folderTemplate = /<folder [\s\S]*?<\/folder>/.exec(defaults)[0];
  const deviceTemplate = /<device id=""[\s\S]*?<\/device>/.exec(defaults)[0];
  const member = (id) => `<device id="${id}" introducedBy=""><encryptionPassword></encryptionPassword></device>`;
  let folder = folderTemplate
    .replace('id=""', `id="${FOLDER}"`)
    .replace('label=""', 'label="Quillsum"')
    .replace('path="~"', `path="${own.dir}"`)
    .replace(/fsWatcherDelayS="\d+"/, `fsWatcherDelayS="${watchDelay}"`)
    .replace(/<device id=[\s\S]*?<\/device>/, [own, ...peers].map((device) => member(device.id)).join(''));
  if (rescan !== null) folder = folder.replace(/rescanIntervalS="\d+"/, `rescanIntervalS="${rescan}"`);
  if (maxConflicts !== null) folder = folder.replace(/<maxConflicts>-?\d+<\/maxConflicts>/, `<maxConflicts>${maxConflicts}</maxConflicts>`);
  const peerDevice = (peer) =>
    set(deviceTemplate.replace('id=""', `id="${peer.id}" name="${peer.name}"`), 'address', `tcp://127.0.0.1:${peer.listen}`);
  xml = xml.replace(/(<configuration [^>]*>)/, `$1\n${folder}\n${peers.map(peerDevice).join('\n')}`);
  xml = set(xml, 'listenAddress', `tcp://127.0.0.1:${own.listen}`);
  for (const [tag, value] of Object.entries(OPTIONS)) xml = set(xml, tag, value);
  const gui = /<gui [\s\S]*?<\/gui>/.exec(xml)[0];
  return xml.replace(gui, set(set(gui, 'address', `127.0.0.1:${own.gui}`), 'apikey', own.key));
}

async function device(name, dir) {
  const home = mkdtempSync(join(tmpdir(), `quillsum-syncthing-${name}-`));
  await run('syncthing', ['generate', `--home=${home}`, '--no-default-folder', '--skip-port-probing']);
  const { stdout } = await run('syncthing', ['serve', `--home=${home}`, '--device-id']);
  return {
    name, dir, home,
    id: stdout.trim(),
    listen: await freePort(),
    gui: await freePort(),
    key: `quillsum-soak-${name}-${process.pid}`,
  };
}

// Device i's peers: its two neighbours in the ring, the other one of a pair.
const peersOf = (devices, i) =>
  [...new Set([(i + 1) % devices.length, (i + devices.length - 1) % devices.length])].filter((j) => j !== i).map((j) => devices[j]);

// Starts one instance per folder and resolves once each is connected to its peers.
// `rest(i, path, method)` asks instance i's REST API; `pause(i)` and `resume(i)` take instance i
// off the network and back, as a laptop going offline.
export async function syncRing(t, dirs, { watchDelay = 1, rescan = 10, maxConflicts = -1 } = {}) {
  const devices = await Promise.all(dirs.map((dir, i) => device('abcdefgh'[i], dir)));
  const children = [];
  t.after(() => {
    for (const child of children) stop(child);
    for (const own of devices) rmSync(own.home, { recursive: true, force: true });
  });
  for (const [i, own] of devices.entries()) {
    writeFileSync(join(own.home, 'config.xml'), config(own, peersOf(devices, i), { watchDelay, rescan, maxConflicts }));
    const env = { ...process.env, STNODEFAULTFOLDER: '1', STNOUPGRADE: '1', STNORESTART: '1' };
    children.push(
      start('syncthing', ['serve', `--home=${own.home}`, '--no-browser', '--no-restart', '--no-upgrade',
        `--logfile=${join(own.home, 'syncthing.log')}`], { env, stdio: 'ignore' }),
    );
  }
  const rest = async (i, path, method = 'GET') => {
    const own = devices[i];
    const answer = await fetch(`http://127.0.0.1:${own.gui}${path}`, { method, headers: { 'X-API-Key': own.key } });
    if (!answer.ok) throw new Error(`${path}: ${answer.status}`);
    return method === 'GET' ? answer.json() : null;
  };
  const connected = async (i) => {
    try {
      const { connections } = await rest(i, '/rest/system/connections');
      return peersOf(devices, i).every((peer) => connections[peer.id]?.connected);
    } catch {
      return false;
    }
  };
  const allConnected = async () => (await Promise.all(devices.map((_, i) => connected(i)))).every(Boolean);
  await waitFor(allConnected, 'the Syncthing instances to connect', 60_000);
  return {
    rest,
    folder: FOLDER,
    devices,
    pause: (i) => rest(i, '/rest/system/pause', 'POST'),
    resume: async (i) => {
      await rest(i, '/rest/system/resume', 'POST');
      await waitFor(allConnected, 'the Syncthing instances to connect again', 60_000);
    },
  };
}
