// Watches the page from inside: every notice it shows and every command it sends, from now on.
export const watchPage = (app) =>
  app.script(`
    const box = document.getElementById('toast');
    window.__notices = [];
    new MutationObserver(() => window.__notices.push(box.textContent))
      .observe(box, { childList: true, characterData: true, subtree: true });
    const shell = window.__QUILLSUM__;
    const invoke = shell.invoke;
    const start = performance.now();
    window.__sent = [];
    shell.invoke = (command, args) => {
      window.__sent.push({ command, at: performance.now() - start });
      return invoke(command, args);
    };`);

export const notices = (app) => app.script('return window.__notices');

// When each request of `command` went out, in ms since the watch began.
export const sentTimes = (app, command) =>
  app.script('return window.__sent.filter((s) => s.command === arguments[0]).map((s) => s.at)', command);
