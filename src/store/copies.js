// The names sync clients give a note's conflict copy, as data: each form gives back the name of
// the note it was copied from.
const COPY_FORMS = [
  // Syncthing: "Plan.sync-conflict-20261217-073015-ABCDEF7"
  /^(.+)\.sync-conflict-\d{8}-\d{6}-[0-9A-Z]{7}$/,
  // Dropbox "Plan (Anna's conflicted copy 2026-12-17)", Nextcloud and ownCloud
  // "Plan (conflicted copy 2026-12-17 073015)", each perhaps numbered " (1)".
  /^(.+?) \([^()]*conflicted copy[^()]*\)(?: \(\d+\))?$/i,
  // ownCloud before 2.5: "Plan_conflict-20261217-073015"
  /^(.+)_conflict-\d{8}-\d{6}$/,
  // Resilio Sync: "Plan.Conflict", "Plan.Conflict2"
  /^(.+)\.Conflict\d*$/,
];

// The name of the note that `name` is a sync client's conflict copy of, or null.
export function copyOf(name) {
  for (const form of COPY_FORMS) {
    const match = form.exec(name);
    if (match) return match[1];
  }
  return null;
}
