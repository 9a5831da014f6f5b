// The page in the browser's language: Chromium started with --lang=tr shows
// the side panel, its status and the touch help in Turkish and opens the
// class report in Turkish, down to why a broken file was not read, a class
// folder that refuses to be read says so and one that asks for the
// teacher's sign-in shows its form in Turkish; with --lang=en-US
// all of it is English. The lesson's own screen is the same in both.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';
import { browserRecords } from './class_folder_lib.mjs';
import { typeLine } from './keyboard.mjs';

const opts = options();
const tool = opts['screen-text'];
const server = await serve([opts['page-dir']]);
// A class folder whose server lets stations send but refuses every read here.
const settingsDir = mkdtempSync(join(tmpdir(), 'zafirek-language-'));
writeFileSync(join(settingsDir, 'zafirek2-settings.json'), '{"classFolder": "scores/"}');
const refusing = await serve([settingsDir, opts['page-dir']], (request, response) => {
  if (!new URL(request.url, 'http://x').pathname.startsWith('/scores/')) return false;
  response.writeHead(403);
  response.end();
  return true;
});

const expected = {
  tr: {
    report: 'Sınıf raporu', all: 'Tümünü indir', ended: 'Ders bitti.', keys: 'Dersin tuşları',
    help: /^Bir tuş için ekrana dokunun/, kept: '1 puan dosyası', title: 'ZAFIREK-2 sınıf raporu',
    close: 'Derse dön', head: 'Ad',
    broken: '3. satır (1. fiil): yazım seçiminin olması gereken yerde seçim yok',
    refused: 'Sınıf klasörü buradan okunmaya izin vermedi (HTTP 403 Yasak): bu istasyon yalnızca dosya gönderebilir.',
    signIn: 'Sınıf klasörüne giriş', fields: ['Kullanıcı adı', 'Parola'],
  },
  'en-US': {
    report: 'Class report', all: 'Download all', ended: 'The lesson has ended.', keys: 'Keys for the lesson',
    help: /^Tap the screen for a key/, kept: '1 score file kept in this browser', title: 'ZAFIREK-2 class report',
    close: 'Back to the lesson', head: 'Name',
    broken: 'line 3 (word 1): no spelling pick where one belongs',
    refused: 'The class folder refused to be read here (HTTP 403 Forbidden): this station may only send files.',
    signIn: 'Sign in to the class folder', fields: ['User name', 'Password'],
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
    // Beside it, the same file broken in its first log line.
    const [saved] = Object.values((await browserRecords(page)).files);
    const lines = saved.bytes.toString('latin1').split('\r\n');
    lines[2] = ' 1.  5 ';
    await page.evaluate((bytes) => ZafirekPage.test.save('!ABROKE.ZF2', new Uint8Array(bytes), false),
      [...Buffer.from(lines.join('\r\n'), 'latin1')]);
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
    assert.equal((await report.locator('#skipped li').textContent()).trim(), `!ABROKE.ZF2: ${words.broken}`);
  }]);
  checks.push([`--lang=${language}: a class folder that refuses to be read`, async () => {
    const folderPage = await browser.context.newPage();
    await folderPage.goto(refusing.url + 'zafirek2.html');
    await folderPage.click('#class-report', { timeout: 15_000 });
    await folderPage.waitForFunction(() => document.getElementById('side-message').textContent.includes('403'), null,
      { timeout: 15_000 });
    assert.equal(await folderPage.textContent('#side-message'), words.refused);
    // One that signs teachers in itself (401, no challenge): the page's form.
    await folderPage.route('**/scores/', (route) => route.fulfill({ status: 401, body: '' }));
    await folderPage.click('#class-report');
    await folderPage.getByRole('dialog', { name: words.signIn }).waitFor({ timeout: 15_000 });
    for (const label of words.fields) assert.equal(await folderPage.getByLabel(label).count(), 1, label);
    await browser.close();
  }]);
}

try {
  await runChecks(checks);
} finally {
  await server.close();
  await refusing.close();
  rmSync(settingsDir, { recursive: true, force: true });
}
