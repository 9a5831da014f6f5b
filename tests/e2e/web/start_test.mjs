// The lesson starts at once, however many files a station keeps: the title
// never waits for the list of kept files (held back here until the test lets
// it go), and a load opens the store alone, not the old database of earlier
// pages once its files were looked for.
import assert from 'node:assert/strict';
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

const server = await serve([opts['page-dir']]);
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
