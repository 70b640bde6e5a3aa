// The peer's page: CodeMirror 6 set up as a code editor is kept, with the program's probe. The
// bench hands it the note and the line to type at; a keydown starts the clock and the frame after
// the editor has drawn the changed text stops it.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { EditorView, drawSelection, highlightActiveLine, keymap, lineNumbers } from '@codemirror/view';

const probe = { times: [], t0: 0 };
window.__peer = probe;

addEventListener('keydown', () => {
  probe.t0 = performance.now();
}, true);

const timing = EditorView.updateListener.of((update) => {
  if (!update.docChanged || !probe.t0) return;
  const { t0 } = probe;
  probe.t0 = 0;
  requestAnimationFrame(() => probe.times.push(performance.now() - t0));
});

const theme = EditorView.theme({
  '&': { height: '100vh', fontSize: '14px' },
  '.cm-content': { fontFamily: 'monospace', lineHeight: '22px' },
  '.cm-scroller': { overflow: 'auto' },
});

let view = null;

// Opens `text` with the caret at the end of line `line` (counted from 0), scrolled into sight.
probe.open = (text, line) => {
  view?.destroy();
  view = new EditorView({
    state: EditorState.create({
      doc: text,
      extensions: [lineNumbers(), history(), drawSelection(), highlightActiveLine(), EditorView.lineWrapping,
        keymap.of([...defaultKeymap, ...historyKeymap]), theme, timing],
    }),
    parent: document.body,
  });
  const at = view.state.doc.line(line + 1).to;
  view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  view.focus();
};
