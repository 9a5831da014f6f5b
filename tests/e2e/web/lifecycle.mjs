// Debian's Chromium driven over its DevTools pipe, without Playwright: an
// automation client keeps every page it attaches to visible, and the tests of
// the page's ways out need tabs that are really hidden, frozen, closed and
// dropped. A tab here has what the screen and step helpers use of a
// Playwright page (evaluate and keys).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WAIT_MS, chromiumPath } from './lib.mjs';

// `profile`: a folder of the test's own, kept across launches; null: a fresh one.
export async function launchPiped({ profile = null } = {}) {
  const dir = profile || mkdtempSync(join(tmpdir(), 'zafirek-life-'));
  const args = [
    '--headless', '--remote-debugging-pipe', '--no-first-run', '--disable-gpu', '--disable-quic',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${dir}`, 'about:blank',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chrome = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const toBrowser = chrome.stdio[3];
  let nextId = 0;
  const replies = new Map();
  const listeners = new Set();
  let pending = '';
  chrome.stdio[4].on('data', (data) => {
    pending += data;
    for (let end; (end = pending.indexOf('\0')) >= 0;) {
      const message = JSON.parse(pending.slice(0, end));
      pending = pending.slice(end + 1);
      if (message.id && replies.has(message.id)) {
        replies.get(message.id)(message);
        replies.delete(message.id);
      } else {
        for (const listener of listeners) listener(message);
      }
    }
  });
  const exited = new Promise((resolve) => chrome.on('exit', resolve));
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = ++nextId;
    replies.set(id, (reply) => (reply.error ? reject(new Error(`${method}: ${reply.error.message}`)) : resolve(reply.result)));
    toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  const on = (listener) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };

  // A new tab in front in the browser's window, with `initScript` (source text)
  // run in every document it loads before the document's own scripts.
  async function openTab(url, initScript = null) {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank', newWindow: false, background: false });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const dialogs = [];
    on((message) => {
      if (message.sessionId !== sessionId || message.method !== 'Page.javascriptDialogOpening') return;
      dialogs.push(message.params.type);
      send('Page.handleJavaScriptDialog', { accept: true }, sessionId).catch(() => {});
    });
    await send('Page.enable', {}, sessionId);
    await send('Inspector.enable', {}, sessionId);  // the tab's renderer going down is told
    if (initScript) await send('Page.addScriptToEvaluateOnNewDocument', { source: initScript }, sessionId);
    const tab = makeTab(send, on, targetId, sessionId, dialogs);
    await tab.goto(url);
    return tab;
  }

  // The browser ends as when its window is closed, so that its profile is written out.
  async function close() {
    send('Browser.close').catch(() => {});
    const timer = setTimeout(() => chrome.kill('SIGKILL'), 10_000);
    await exited;
    clearTimeout(timer);
    if (!profile) rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
  return { send, openTab, close, profile: dir };
}

// `promise`, or a rejection once `ms` have gone by with no answer: a tab that
// is navigating or being dropped may never answer a command sent to it.
function answerWithin(promise, ms) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

function makeTab(send, on, targetId, sessionId, dialogs) {
  const call = (method, params = {}) => send(method, params, sessionId);
  const key = async (keyName, code, text, keyCode) => {
    const base = { key: keyName, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    await call('Input.dispatchKeyEvent', { type: 'keyDown', ...base, text, unmodifiedText: text });
    await call('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  };
  const typeChar = (ch) => {
    if (/^[A-Za-z]$/.test(ch)) return key(ch, `Key${ch.toUpperCase()}`, ch, ch.toUpperCase().charCodeAt(0));
    if (/^[0-9]$/.test(ch)) return key(ch, `Digit${ch}`, ch, ch.charCodeAt(0));
    if (ch === ' ') return key(' ', 'Space', ' ', 32);
    if (ch === '.') return key('.', 'Period', '.', 190);
    throw new Error(`no key for ${JSON.stringify(ch)}`);
  };
  const tab = {
    targetId,
    sessionId,
    dialogs,  // the types of the dialogs the page opened (each accepted)
    call,
    // As Playwright's page.evaluate: `fn` runs in the page with `arg`; its value comes back.
    async evaluate(fn, arg) {
      const expression = typeof fn === 'string' ? fn : `(${fn})(${JSON.stringify(arg)})`;
      const { result, exceptionDetails } = await call('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
      return result.value;
    },
    async waitFor(fn, arg, what) {
      const deadline = Date.now() + WAIT_MS;
      for (;;) {
        const value = await answerWithin(tab.evaluate(fn, arg), 5000).catch(() => undefined);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 100));
      }
    },
    // The tab's renderer goes without a word, as when the browser drops a hidden tab.
    // Its renderer is gone before the tab is closed: a same-site tab opened next
    // may be given the same renderer, and would die with it if it were still
    // on its way out.
    async discard() {
      let stop;
      const crashed = new Promise((resolve) => {
        stop = on((message) => {
          if (message.sessionId === sessionId && message.method === 'Inspector.targetCrashed') resolve();
        });
      });
      call('Page.crash').catch(() => {});  // never answered: the page is gone
      await answerWithin(crashed, 10_000).finally(stop);
      await send('Target.closeTarget', { targetId });
    },
    // Navigates and waits for the new document; the old one is marked so as not to be taken for it.
    async goto(url) {
      await answerWithin(tab.evaluate(() => { window.zafirekLeft = true; }), 5000).catch(() => {});
      // The navigation is judged by the new document, not by the command's answer.
      await answerWithin(call('Page.navigate', { url }), 10_000).catch(() => {});
      await tab.loaded(url);
    },
    async loaded(what = 'the page') {
      await tab.waitFor(() => !window.zafirekLeft && document.readyState === 'complete', undefined, `${what} to load`);
    },
    async reload() {
      await tab.evaluate(() => { window.zafirekLeft = true; });
      await call('Page.reload');
      await tab.loaded('the reload');
    },
    keys: {
      type: async (text) => { for (const ch of text) await typeChar(ch); },
      enter: () => key('Enter', 'Enter', '\r', 13),
      f10: () => key('F10', 'F10', undefined, 121),
    },
  };
  return tab;
}
