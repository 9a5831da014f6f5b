// A browser without IndexedDB (some private modes, locked-down profiles):
// the page starts, says that files cannot be kept, and offers each score
// file for download when it is saved; the lesson goes on without an error.
// And a browser that kept files with an earlier page still has them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { WAIT_MS, launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';
import { nextStudent, saveStudent } from './class_folder_lib.mjs';

const opts = options();
const tool = opts['screen-text'];
const server = await serve([opts['page-dir']]);
const browser = await launch();
const page = await browser.context.newPage();
await page.addInitScript(() => {
  Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
});

async function downloadSaved() {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#saved-link')]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

try {
  await runChecks([
    ['the page starts and says that files cannot be kept here', async () => {
      await page.goto(server.url + 'zafirek2.html');
      assert.equal(await page.evaluate(() => typeof indexedDB), 'undefined');
      await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen');
      await page.waitForSelector('#storage-note', { state: 'visible', timeout: WAIT_MS });
      assert.equal(await page.textContent('#storage-note'),
        'Score files cannot be kept in this browser: download each file when it is saved.');
    }],
    ['each save is offered for download, under its name, with its bytes', async () => {
      for (const [student, section, expected] of [['AYSE', 'OPA', '!AAYSE.ZF2'], ['BORA', 'OPB', '!BBORA.ZF2']]) {
        const name = await saveStudent(page, tool, student, section);
        assert.equal(name, expected);
        assert.match(await page.textContent('#saved'), /not kept/);
        const file = await downloadSaved();
        assert.equal(file.name, expected);
        const lines = file.bytes.toString('latin1').split('\r\n');
        assert.equal(lines.length, 103, '102 lines, each ending in CR LF');
        assert.ok(lines[0].includes(`OVERALL SCORES FOR ${student}:  0`), lines[0]);
        const rows = await waitForScreen(page, tool, screenHas('YOUR CHOICE: ?'), "the teacher's menu");
        assert.ok(!rows.some((row) => row.includes('Error')), `no error on the screen:\n${rows.join('\n')}`);
        await nextStudent(page, tool);
      }
      assert.equal(await page.textContent('#kept-count'), '2 score files saved on this visit, not kept');
    }],
    ['files kept by an earlier page, in its one database for the folder, move to the per-file store', async () => {
      const other = await launch();
      try {
        const before = await other.context.newPage();
        await before.goto(server.url + 'zafirek2.js');  // any document of the page's origin
        const bytes = Array.from(Buffer.from('OLD LESSON\r\n', 'latin1'));
        await before.evaluate((contents) => new Promise((resolve, reject) => {
          const request = indexedDB.open('/scores', 21);
          request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
          request.onerror = () => reject(request.error);
          request.onsuccess = () => {
            const db = request.result;
            const transaction = db.transaction(['FILE_DATA'], 'readwrite');
            const store = transaction.objectStore('FILE_DATA');
            store.put({ timestamp: new Date(), mode: 16895 }, '/scores');
            store.put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(contents) }, '/scores/!AOLD.ZF2');
            transaction.oncomplete = () => { db.close(); resolve(); };
          };
        }), bytes);
        await before.goto(server.url + 'zafirek2.html');
        await waitForScreen(before, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen');
        await before.waitForFunction(() => document.getElementById('kept-count').textContent === '1 score file kept in this browser', null, { timeout: WAIT_MS });
        await before.click('#kept-count');
        const [file] = await Promise.all([before.waitForEvent('download'), before.click('#score-list a')]);
        assert.equal(file.suggestedFilename(), '!AOLD.ZF2');
        assert.deepEqual(Array.from(readFileSync(await file.path())), bytes);
        await before.waitForFunction(async () => !(await indexedDB.databases()).some((d) => d.name === '/scores'), null, { timeout: WAIT_MS });
        await before.reload();
        await waitForScreen(before, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen again');
        await before.waitForFunction(() => document.getElementById('kept-count').textContent === '1 score file kept in this browser', null, { timeout: WAIT_MS });
      } finally {
        await other.close();
      }
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
}
