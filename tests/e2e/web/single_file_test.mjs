// The one-file page opened straight from a disk (a USB stick): it runs,
// keeps its score files, and hands over to a NAVIKOR page beside it.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { WAIT_MS, keptNames, launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { typeLine } from './keyboard.mjs';
import { stepShown } from './steps.mjs';

const opts = options();
const tool = opts['screen-text'];
const here = dirname(fileURLToPath(import.meta.url));
const title = stepShown('title');
const teacherMenu = screenHas('YOUR CHOICE: ?');

const stick = mkdtempSync(join(tmpdir(), 'zafirek-stick-'));
copyFileSync(join(opts['single-dir'], 'zafirek2.html'), join(stick, 'zafirek2.html'));
const browser = await launch();
const page = await browser.context.newPage();
const pageUrl = pathToFileURL(join(stick, 'zafirek2.html')).href;

await runChecks([
  ['the page is one file', async () => {
    assert.deepEqual(readdirSync(opts['single-dir']), ['zafirek2.html']);
  }],

  ['opened from the disk it shows the title screen', async () => {
    await page.goto(pageUrl);
    await waitForScreen(page, tool, title, 'the title screen');
  }],

  ['a save is kept across a reload', async () => {
    await page.keyboard.press('F10');
    await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
    await page.waitForSelector('#saved-link', { timeout: WAIT_MS });
    assert.equal(await page.textContent('#saved-link'), '!.ZF2');
    await page.reload();
    await waitForScreen(page, tool, title, 'the title screen after a reload');
    assert.deepEqual(await keptNames(page), ['!.ZF2']);
  }],

  ['choice 2 opens NAVIKOR.html beside it', async () => {
    copyFileSync(join(here, 'fixtures', 'NAVIKOR.html'), join(stick, 'NAVIKOR.html'));
    await page.keyboard.press('F10');
    await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
    await typeLine(page, '2');
    await page.waitForURL(pathToFileURL(join(stick, 'NAVIKOR.html')).href, { timeout: WAIT_MS });
  }],
]);

await browser.close();
rmSync(stick, { recursive: true, force: true });
