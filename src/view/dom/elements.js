// Element handles of the page skeleton, looked up once at start-up.
const IDS = [
  'ed', 'res', 'doc', 'page', 'q', 'side', 'help', 'helpBody', 'helpBtn', 'helpClose', 'fileMenu',
  'fileBtn', 'statusText', 'stat', 'undoBtn', 'redoBtn', 'dec', 'themeBtn', 'menuBtn', 'copyAll',
  'notes', 'hits', 'qClear', 'newBtn', 'ratesDate', 'langSw', 'toast', 'kept',
];

export const els = {};

export function init() {
  for (const id of IDS) els[id] = document.getElementById(id);
}
