// The class report in the browser page: after a lesson has saved its score
// file, the "Class report" link beside the stored files opens the report of
// those files above the lesson in the same tab, made by the program's own
// reader compiled with the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { keptNames, launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';
import { turkishKeyboard, typeLine } from './keyboard.mjs';

const opts = options();
const tool = opts['screen-text'];
const server = await serve([opts['page-dir']]);
const browser = await launch();
const page = await browser.context.newPage();
let report = null;

try {
  await runChecks([
    ['a lesson stopped with F10 keeps its score file', async () => {
      await page.goto(server.url + 'zafirek2.html');
      await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title');
      await page.keyboard.press('Shift+S');
      await waitForScreen(page, tool, screenHas('WRITE YOUR LOGIN NAME, PLEASE.'), 'the name screen');
      await (await turkishKeyboard(page)).type('AYŞE');
      await page.keyboard.press('Enter');
      await waitForScreen(page, tool, screenHas('WRITE YOUR SECTION'), 'the section screen');
      await typeLine(page, 'OPA');
      await waitForScreen(page, tool, screenHas('PRESS C TO CONTINUE.'), 'the instruction screen');
      await page.keyboard.press('F10');
      await waitForScreen(page, tool, screenHas('YOUR CHOICE: ?'), "the teacher's menu");
      await page.waitForSelector('#class-report', { state: 'visible', timeout: 15_000 });
    }],
    ['the link opens the class report of the stored files in this tab', async () => {
      const pagesBefore = browser.context.pages().length;
      await page.click('#class-report');
      await page.waitForSelector('#report-view', { state: 'visible', timeout: 15_000 });
      report = page.frameLocator('#report-frame');
      await report.locator('#class tbody tr').first().waitFor({ timeout: 15_000 });
      const cells = await report.locator('#class tbody tr').evaluateAll((rows) =>
        rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
      assert.equal(cells.length, 1);
      assert.equal(cells[0][0], 'AYŞE');
      assert.equal(cells[0][1], 'OPA');
      assert.equal(cells[0][5], '0 (F10)');
      assert.equal(cells[0][8], '!AAYSE.ZF2');
      assert.equal(await report.locator('svg.chart').count(), 3);
      assert.ok((await report.locator('head title').textContent()).includes('class report'));
      assert.equal(browser.context.pages().length, pagesBefore, 'no second tab');
      const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#report-save')]);
      assert.equal(saved.suggestedFilename(), 'zafirek2-class-report.html');
      assert.ok(readFileSync(await saved.path(), 'utf8').includes('!AAYSE.ZF2'));
      await page.click('#report-close');
      await page.waitForSelector('#report-view', { state: 'hidden', timeout: 15_000 });
    }],
    ['the lesson page goes on as before', async () => {
      await typeLine(page, '4');
      await waitForScreen(page, tool, screenHas('YOUR CHOICE: ?'), "the teacher's menu again");
      const links = await keptNames(page);
      assert.deepEqual(links, ['!AAYSE.ZF2']);
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
}
