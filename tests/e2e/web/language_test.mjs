// The page in the browser's language: Chromium started with --lang=tr shows
// the side panel, its status and the touch help in Turkish and opens the
// class report in Turkish; with --lang=en-US all of it is English. The
// lesson's own screen is the same in both.
import assert from 'node:assert/strict';
import { launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';
import { typeLine } from './keyboard.mjs';

const opts = options();
const tool = opts['screen-text'];
const server = await serve([opts['page-dir']]);

const expected = {
  tr: {
    report: 'Sınıf raporu', all: 'Tümünü indir', ended: 'Ders bitti.', keys: 'Dersin tuşları',
    help: /^Bir tuş için ekrana dokunun/, kept: '1 puan dosyası', title: 'ZAFIREK-2 sınıf raporu',
    close: 'Derse dön', head: 'Ad',
  },
  'en-US': {
    report: 'Class report', all: 'Download all', ended: 'The lesson has ended.', keys: 'Keys for the lesson',
    help: /^Tap the screen for a key/, kept: '1 score file kept in this browser', title: 'ZAFIREK-2 class report',
    close: 'Back to the lesson', head: 'Name',
  },
};

const checks = [];
for (const [language, words] of Object.entries(expected)) {
  let browser = null;
  let page = null;
  checks.push([`--lang=${language}: the panel, the help and the end of the lesson`, async () => {
    // Chromium on Linux takes its language from the environment, and
    // Playwright's own from its locale; --lang is what it is given elsewhere.
    const locale = language === 'tr' ? 'tr_TR.UTF-8' : 'en_US.UTF-8';
    browser = await launch({
      extraArgs: [`--lang=${language}`],
      contextOptions: {
        locale: language,
        env: { ...process.env, LANGUAGE: language.replace('-', '_'), LANG: locale, LC_ALL: '' },
      },
    });
    page = await browser.context.newPage();
    await page.goto(server.url + 'zafirek2.html');
    await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title, as in every language');
    assert.equal(await page.evaluate(() => navigator.language), language);
    assert.equal(await page.getAttribute('html', 'lang'), language.split('-')[0]);
    assert.equal(await page.textContent('#class-report'), words.report);
    assert.equal(await page.textContent('#download-all'), words.all);
    assert.match(await page.textContent('#help'), words.help);
    assert.equal(await page.getAttribute('#keys', 'aria-label'), words.keys);
    assert.equal((await page.textContent('#ended p')).trim(), words.ended);
  }]);
  checks.push([`--lang=${language}: a saved file in the panel, and the class report`, async () => {
    await page.keyboard.press('Shift+S');
    await waitForScreen(page, tool, screenHas('WRITE YOUR LOGIN NAME, PLEASE.'), 'the name screen');
    await typeLine(page, 'AYSE');
    await waitForScreen(page, tool, screenHas('WRITE YOUR SECTION'), 'the section screen');
    await typeLine(page, 'OPA');
    await waitForScreen(page, tool, screenHas('PRESS C TO CONTINUE.'), 'the instruction screen');
    await page.keyboard.press('F10');
    await waitForScreen(page, tool, screenHas('YOUR CHOICE: ?'), "the teacher's menu, as in every language");
    await page.waitForSelector('#kept-count', { state: 'attached', timeout: 15_000 });
    await page.waitForFunction((text) => document.getElementById('kept-count').textContent.includes(text),
      words.kept, { timeout: 15_000 });
    await page.click('#class-report');
    await page.waitForSelector('#report-view', { state: 'visible', timeout: 15_000 }).catch(async (error) => {
      throw new Error(`${error.message}\nthe panel says: ${await page.textContent('#side-message')}`);
    });
    assert.equal(await page.textContent('#report-close'), words.close);
    const report = page.frameLocator('#report-frame');
    await report.locator('#class tbody tr').first().waitFor({ timeout: 15_000 });
    assert.equal(await report.locator('head title').textContent(), words.title);
    assert.equal(await report.locator('html').getAttribute('lang'), language.split('-')[0] === 'tr' ? 'tr' : 'en');
    assert.equal((await report.locator('#class thead th').first().textContent()).trim(), words.head);
    await browser.close();
  }]);
}

try {
  await runChecks(checks);
} finally {
  await server.close();
}
