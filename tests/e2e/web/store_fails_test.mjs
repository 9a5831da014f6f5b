// A browser store that fails still sends: with the origin's quota at one
// byte, or the site's data cleared in the middle of a lesson, the save is
// reported, offered as a download and still reaches the class folder on a
// real Apache; the status line names that file, and the next save opens the
// store again.
import assert from 'node:assert/strict';
import { WAIT_MS, launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { classFolderServer, requireServer } from './class_server.mjs';
import { browserRecords, fileNameOf, teacherMenu, until, waitStatus } from './class_folder_lib.mjs';
import { typeLine } from './keyboard.mjs';
import { walkSteps } from './steps.mjs';

requireServer('apache');
const opts = options();
const tool = opts['screen-text'];
const server = await classFolderServer(opts, 'store_fails');
const origin = new URL(server.base).origin;
const title = screenHas('PRESS S TO START THE LESSON');

async function openStation() {
  const browser = await launch({ contextOptions: { serviceWorkers: 'block' } });
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  await page.goto(server.pageUrl);
  await waitForScreen(page, tool, title, 'the title screen');
  await waitStatus(page, 'ready', 'the class folder in use');
  return { browser, page, cdp };
}

// Logs in and stops with F10: the stop screen's save fails with `error`,
// whose report waits for a key. Resolves with the bytes offered for download.
async function failedSave(page, name, section, error) {
  await walkSteps(page, tool, 'title', 'instructions', { name, section });
  await page.keyboard.press('F10');
  await waitForScreen(page, tool, screenHas(error), `the report ${error}`);
  const file = fileNameOf(name, section);
  await page.waitForFunction((wanted) => document.getElementById('saved-link')?.textContent === wanted, file, { timeout: WAIT_MS });
  assert.match(await page.textContent('#saved'), /^Not kept in this browser: download /);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#saved-link')]);
  const { readFileSync } = await import('node:fs');
  return { file, bytes: readFileSync(await download.path()) };
}

const arrived = (bytes) => until(() => Object.values(server.filesOnDisk()).some((b) => b.equals(bytes)), 'the file in the class folder');

try {
  await runChecks([
    ['the quota at one byte: error 61, the file is offered, reaches the class folder, and the status names it', async () => {
      const { browser, page, cdp } = await openStation();
      try {
        await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
        const { file, bytes } = await failedSave(page, 'QUOTA', 'OPA', 'Error 61');
        await arrived(bytes);
        const status = await waitStatus(page, 'sent', 'sent');
        assert.equal(status.text, `${file} has reached the class folder. This browser could not keep it.`);
        assert.equal((await browserRecords(page)).files[file], undefined, 'kept after all');
      } finally {
        await browser.close();
      }
    }],

    ['the site\'s data cleared in a lesson: the save still arrives, and the next save is kept again', async () => {
      const { browser, page, cdp } = await openStation();
      try {
        // An earlier file whose status must not be taken for this one.
        await walkSteps(page, tool, 'title', 'instructions', { name: 'FIRST', section: 'OPB' });
        await page.keyboard.press('F10');
        await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
        await waitStatus(page, 'sent', 'the first file sent');
        await typeLine(page, '3');
        await waitForScreen(page, tool, title, 'the title screen');

        await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
        const { file, bytes } = await failedSave(page, 'CLEARED', 'OPC', 'Error');
        await arrived(bytes);
        await page.waitForFunction((name) => document.getElementById('folder-status').textContent.startsWith(name), file, { timeout: WAIT_MS });
        const status = await waitStatus(page, 'sent', 'sent');
        assert.equal(status.text, `${file} has reached the class folder. This browser could not keep it.`);

        // The report's key, then "4": the store is opened afresh and keeps the file.
        await page.keyboard.press('Space');
        await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
        await typeLine(page, '4');
        await until(async () => (await browserRecords(page)).files[file], `${file} kept by the next save`);
        await waitForScreen(page, tool, teacherMenu, "the teacher's menu after the save");
        const again = await until(async () => {
          const s = await page.evaluate(() => document.getElementById('folder-status').textContent);
          return s === `${file} has reached the class folder.` && s;
        }, 'the status of the kept save');
        assert.ok(again);
        assert.equal(await page.textContent('#saved'), `Saved: ${file}`);
      } finally {
        await browser.close();
      }
    }],
  ]);
} finally {
  await server.stop();
}
