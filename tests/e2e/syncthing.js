// Two Syncthing instances on 127.0.0.1 that share one folder each, as two computers of one user
// would: discovery, relays, NAT, usage and crash reporting and upgrades off, each device
// dialling the other directly. Stopped with the test.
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

// The configuration Syncthing generated, with the shared folder and the peer added: the folder
// and the peer take every setting from the generated defaults (conflict copies among them).
// `watchDelay`: seconds the file watcher gathers changes before it scans.
function config(own, peer, { watchDelay }) {
  let xml = readFileSync(join(own.home, 'config.xml'), 'utf8');
  const defaults = /<defaults>([\s\S]*)<\/defaults>/.exec(xml)[1];
  const folderTemplate = /<folder [\s\S]*?<\/folder>/.exec(defaults)[0];
  const deviceTemplate = /<device id=""[\s\S]*?<\/device>/.exec(defaults)[0];
  const member = (id) => `<device id="${id}" introducedBy=""><encryptionPassword></encryptionPassword></device>`;
  const folder = folderTemplate
    .replace('id=""', `id="${FOLDER}"`)
    .replace('label=""', 'label="Quillsum"')
    .replace('path="~"', `path="${own.dir}"`)
    .replace(/rescanIntervalS="\d+"/, 'rescanIntervalS="10"')
    .replace(/fsWatcherDelayS="\d+"/, `fsWatcherDelayS="${watchDelay}"`)
    .replace(/<device id=[\s\S]*?<\/device>/, member(own.id) + member(peer.id))
    // By default Syncthing deletes all but the newest ten conflict copies of a file, and the
    // words in the older ones with them: here every copy stays, so the check sees every version.
    .replace(/<maxConflicts>\d+<\/maxConflicts>/, '<maxConflicts>-1</maxConflicts>');
  const peerDevice = set(deviceTemplate.replace('id=""', `id="${peer.id}" name="${peer.name}"`), 'address', `tcp://127.0.0.1:${peer.listen}`);
  xml = xml.replace(/(<configuration [^>]*>)/, `$1\n${folder}\n${peerDevice}`);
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

// Starts both and resolves once they are connected; `rest(i, path)` asks instance i's REST API.
export async function syncPair(t, dirs, { watchDelay = 1 } = {}) {
  const pair = await Promise.all(dirs.map((dir, i) => device('ab'[i], dir)));
  const children = [];
  t.after(() => {
    for (const child of children) stop(child);
    for (const own of pair) rmSync(own.home, { recursive: true, force: true });
  });
  for (const own of pair) {
    const peer = pair.find((other) => other !== own);
    writeFileSync(join(own.home, 'config.xml'), config(own, peer, { watchDelay }));
    const env = { ...process.env, STNODEFAULTFOLDER: '1', STNOUPGRADE: '1', STNORESTART: '1' };
    children.push(
      start('syncthing', ['serve', `--home=${own.home}`, '--no-browser', '--no-restart', '--no-upgrade',
        `--logfile=${join(own.home, 'syncthing.log')}`], { env, stdio: 'ignore' }),
    );
  }
  const rest = async (i, path) => {
    const own = pair[i];
    const answer = await fetch(`http://127.0.0.1:${own.gui}${path}`, { headers: { 'X-API-Key': own.key } });
    if (!answer.ok) throw new Error(`${path}: ${answer.status}`);
    return answer.json();
  };
  const connected = async (i) => {
    try {
      return (await rest(i, '/rest/system/connections')).connections[pair[1 - i].id]?.connected;
    } catch {
      return false;
    }
  };
  await waitFor(async () => (await connected(0)) && connected(1), 'the two Syncthing instances to connect', 60_000);
  return { rest, folder: FOLDER, pair };
}
