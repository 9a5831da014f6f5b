// The lesson starts at once, however many files a station keeps: the title
// never waits for the list of kept files (held back here until the test lets
// it go), nor for the page's own later script, which is asked for only once
// the title is drawn (what the lesson hands over meanwhile waits for it, and
// a failed load is tried again); a load opens the store alone, not the old
// database of earlier pages once its files were looked for.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { WAIT_MS, keptNames, launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';

const opts = options();
const tool = opts['screen-text'];
const title = screenHas('PRESS S TO START THE LESSON');

// Before the page's scripts: every read of the kept files ('files') is held
// until window.releaseList() (its transaction completes, its result waits),
// and every database the page opens is named in window.opened.
function holdTheList() {
  window.opened = [];
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (name, ...rest) {
    window.opened.push(name);
    return open.call(this, name, ...rest);
  };
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  window.releaseList = release;
  window.listReads = 0;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const real = transaction.call(this, names, mode, ...rest);
    const stores = typeof names === 'string' ? [names] : Array.from(names);
    if ((mode || 'readonly') !== 'readonly' || !stores.includes('files')) return real;
    window.listReads++;
    let handler = null;
    Object.defineProperty(real, 'oncomplete', {
      configurable: true,
      get: () => handler,
      set: (f) => { handler = f; },
    });
    real.addEventListener('complete', (event) => released.then(() => handler && handler.call(real, event)));
    return real;
  };
}

// The page's later script as the test lets it: 'pass', 'hold' (answered at
// release()) or 'fail' (404); the times it was asked for, from the page's clock.
const later = { mode: 'pass', held: [], asked: 0 };
function answerLater(response) {
  response.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
  response.end(readFileSync(join(opts['page-dir'], 'zafirek2-page.js')));
}
later.release = () => later.held.splice(0).forEach(answerLater);
// A new tab at the title screen, with the later script held back or failing.
later.open = async (mode, what) => {
  const page = await browser.context.newPage();
  later.mode = mode;
  later.asked = 0;
  await page.goto(server.url + 'zafirek2.html');
  await waitForScreen(page, tool, title, what);
  return page;
};
const server = await serve([opts['page-dir']], (request, response) => {
  if (new URL(request.url, 'http://x').pathname !== '/zafirek2-page.js') return false;
  later.asked++;
  if (later.mode === 'pass') return false;
  if (later.mode === 'hold') later.held.push(response);
  else { response.writeHead(404); response.end(); }
  return true;
});
const browser = await launch();
try {
  await runChecks([
    ['the title is drawn while the list of kept files is held back; the count follows once it is let go', async () => {
      const page = await browser.context.newPage();
      await page.addInitScript(holdTheList);
      await page.addInitScript(() => { if (sessionStorage.getItem('hold') !== 'yes') Promise.resolve().then(() => window.releaseList()); });
      await page.goto(server.url + 'zafirek2.html');
      await waitForScreen(page, tool, title, 'the title screen');
      // Some files kept by earlier lessons, written straight into the store.
      await page.evaluate(() => ZafirekPage.test.save('!AEARLY.ZF2', new Uint8Array([65, 13, 10]), false));
      await page.evaluate(() => sessionStorage.setItem('hold', 'yes'));
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen while the list is held');
      await page.waitForFunction(() => window.listReads > 0, null, { timeout: WAIT_MS });
      assert.equal(await page.evaluate(() => document.getElementById('kept').hidden), true, 'the count came before the list was let go');
      await page.evaluate(() => window.releaseList());
      await page.waitForFunction(() => document.getElementById('kept-count').textContent === '1 score file kept in this browser',
        null, { timeout: WAIT_MS });
      assert.deepEqual(await keptNames(page), ['!AEARLY.ZF2']);
      await page.close();
    }],

    ['the title is drawn while the page\'s later script is held back; a save made meanwhile waits for it and is kept', async () => {
      const page = await later.open('hold', 'the title screen while the later script is held');
      assert.equal(later.asked, 1, 'the later script is asked for once');
      assert.equal(await page.evaluate(() => document.getElementById('screen-text').textContent), '', 'no screen text yet');
      // A save handed over now waits for the later script, then is kept.
      await page.evaluate(() => { window.kept = ZafirekPage.keep('!AWAITS.ZF2', new Uint8Array([65, 13, 10])).then((error) => String(error)); });
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await page.evaluate(() => document.getElementById('kept-count').textContent), '', 'the panel came before its script');
      later.mode = 'pass';
      later.release();
      assert.equal(await page.evaluate(() => window.kept), 'null');
      assert.ok((await keptNames(page)).includes('!AWAITS.ZF2'));
      // What the lesson showed before the script came is the screen's text now.
      assert.match(await page.evaluate(() => document.getElementById('screen-text').textContent), /PRESS S TO START THE LESSON/);
      // It was asked for only once the first frame was drawn.
      const [askedAt, frameAt] = await page.evaluate(() => [performance.getEntriesByType('resource')
        .find((entry) => /zafirek2-page\.js/.test(entry.name)).startTime, window.zafirekStats.firstFrameMs]);
      assert.ok(askedAt >= frameAt, `asked for at ${askedAt} ms, the first frame at ${frameAt} ms`);
      await page.close();
    }],

    ['a later script that cannot be loaded fails the save, and is asked for again at the next', async () => {
      const page = await later.open('fail', 'the title screen without the later script');
      while (later.asked < 1) await new Promise((resolve) => setTimeout(resolve, 50));
      await new Promise((resolve) => setTimeout(resolve, 200));  // its failure is in
      const keep = (name) => page.evaluate((n) => ZafirekPage.keep(n, new Uint8Array([65, 13, 10])).then((error) => (error ? error.message : null)), name);
      assert.match(await keep('!ANOT.ZF2'), /zafirek2-page\.js/);
      later.mode = 'pass';
      assert.equal(await keep('!AKEPT.ZF2'), null);
      assert.equal(later.asked, 3, 'asked for at the first frame, then at each save');
      const names = await keptNames(page);
      assert.ok(names.includes('!AKEPT.ZF2') && !names.includes('!ANOT.ZF2'), names.join(' '));
      await page.close();
    }],

    ['a load opens the store alone once the old database was looked for', async () => {
      const page = await browser.context.newPage();
      await page.addInitScript(holdTheList);
      await page.addInitScript(() => { window.releaseList && Promise.resolve().then(() => window.releaseList()); });
      await page.goto(server.url + 'zafirek2.html');
      await waitForScreen(page, tool, title, 'the title screen');
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen again');
      await page.waitForFunction(() => document.getElementById('kept-count').textContent !== '', null, { timeout: WAIT_MS });
      assert.deepEqual(await page.evaluate(() => window.opened), ['zafirek2-scores']);
      await page.close();
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
}
