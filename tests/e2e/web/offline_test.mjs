// The page installable and offline: after one visit its service worker keeps
// every file, so the page starts, runs a lesson, saves and shows the class
// report with no network; a new version on the server is taken at the next
// load; the settings file is read from the network first; requests other than
// GET pass untouched. The lesson's download stays small, and the single-file
// page from a disk works as before, class report included.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { WAIT_MS, keptNames, launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';
import { typeLine } from './keyboard.mjs';
import { stepShown } from './steps.mjs';
import { buildOf, makeNextBuild, running } from './next_build.mjs';

const opts = options();
const tool = opts['screen-text'];
const title = stepShown('title');
const teacherMenu = screenHas('YOUR CHOICE: ?');
const LESSON_FILES = ['zafirek2.html', 'zafirek2.js', 'zafirek2-page.js', 'zafirek2.wasm'];
const LIMIT_BYTES = 100_000;

// The server's folder is a copy, so that a test can put a new version there.
const site = mkdtempSync(join(tmpdir(), 'zafirek-site-'));
cpSync(opts['page-dir'], site, { recursive: true });
const { build, cache: version } = buildOf(site);
const requests = [];
const server = await serve([site], (request) => requests.push(`${request.method} ${new URL(request.url, 'http://x').pathname}`));
const browser = await launch();
const page = await browser.context.newPage();
const pageUrl = server.url + 'zafirek2.html';

const cacheNames = () => page.evaluate(() => caches.keys());
const cachedFiles = (name) => page.evaluate(async (cacheName) => {
  const cache = await caches.open(cacheName);
  return (await cache.keys()).map((request) => new URL(request.url).pathname.split('/').pop()).sort();
}, name);

// The class report over the kept files, shown above the lesson; its rows.
async function openReport(from) {
  await from.click('#class-report');
  const report = from.frameLocator('#report-frame');
  await report.locator('#class tbody tr').first().waitFor({ timeout: WAIT_MS });
  const rows = await report.locator('#class tbody tr').evaluateAll((list) =>
    list.map((row) => [...row.cells].map((cell) => cell.textContent)));
  await from.click('#report-close');
  return rows;
}

try {
  await runChecks([
    ['the lesson downloads at most 100 kB gzipped; the report is a module of its own', async () => {
      const gzipped = (name) => gzipSync(readFileSync(join(opts['page-dir'], name)), { level: 9 }).length;
      const lesson = LESSON_FILES.reduce((sum, name) => sum + gzipped(name), 0);
      console.log(`lesson download gzipped: ${lesson} bytes; report module ${gzipped('zafirek2-report.js') + gzipped('zafirek2-report.wasm')} bytes`);
      assert.ok(lesson <= LIMIT_BYTES, `the lesson's html, js and wasm are ${lesson} bytes gzipped`);
      // The report's entry point is exported by its own module alone.
      const exported = (name) => readFileSync(join(opts['page-dir'], name), 'latin1').includes('Module["_zafirek_report_html"]');
      assert.equal(exported('zafirek2.js'), false, 'the lesson holds the report');
      assert.equal(exported('zafirek2-report.js'), true);
    }],

    ['a first visit installs the service worker, which keeps every file of the page', async () => {
      await page.goto(pageUrl);
      await waitForScreen(page, tool, title, 'the title screen');
      assert.match(version, /^zafirek2-\d+\.\d+\.\d+/);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS });
      assert.deepEqual(await cacheNames(), [version]);
      const kept = await cachedFiles(version);
      for (const name of [...LESSON_FILES, 'zafirek2-report.js', 'zafirek2-report.wasm', 'zafirek2.webmanifest', 'zafirek2-256.png']) {
        assert.ok(kept.includes(name), `${name} is not kept: ${kept.join(' ')}`);
      }
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        return (await fetch(link.href)).json();
      });
      assert.equal(manifest.display, 'fullscreen');
      assert.ok(manifest.icons.some((icon) => icon.sizes === '256x256'));
      // The class report is fetched only now, when it is first opened.
      assert.ok(!requests.some((r) => r.endsWith('/zafirek2-report.js') && !r.startsWith('GET')));
    }],

    ['offline, a reload starts the lesson, a save is kept and the class report opens', async () => {
      await browser.context.setOffline(true);
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen offline');
      await page.keyboard.press('Shift+S');
      await waitForScreen(page, tool, screenHas('WRITE YOUR LOGIN NAME, PLEASE.'), 'the name screen');
      await typeLine(page, 'OFFLINE');
      await waitForScreen(page, tool, screenHas('WRITE YOUR SECTION'), 'the section screen');
      await typeLine(page, 'OPC');
      await waitForScreen(page, tool, screenHas('PRESS C TO CONTINUE.'), 'the instruction screen');
      await page.keyboard.press('F10');
      await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
      await page.waitForSelector('#saved-link', { timeout: WAIT_MS });
      assert.equal(await page.textContent('#saved-link'), '!COFFLI.ZF2');
      const rows = await openReport(page);
      assert.deepEqual(rows.map((row) => row[0]), ['OFFLINE']);
    }],

    ['requests other than GET pass the service worker untouched', async () => {
      const offline = await page.evaluate(() => fetch('zafirek2.html', { method: 'PUT', body: 'x' }).then(() => 'answered', () => 'failed'));
      assert.equal(offline, 'failed', 'a PUT offline was answered from the kept files');
      await browser.context.setOffline(false);
      requests.length = 0;
      for (const method of ['PUT', 'PROPFIND']) {
        await page.evaluate((m) => fetch('class/!COFFLI.ZF2', { method: m, body: 'x' }).then(() => 0, () => 0), method);
      }
      assert.deepEqual(requests, ['PUT /class/!COFFLI.ZF2', 'PROPFIND /class/!COFFLI.ZF2']);
    }],

    ['the settings file is read from the network first, and kept for offline', async () => {
      const settings = () => page.evaluate(() => fetch('zafirek2-settings.json').then((r) => r.ok ? r.json() : r.status, () => 'failed'));
      writeFileSync(join(site, 'zafirek2-settings.json'), '{"round": 1}');
      assert.deepEqual(await settings(), { round: 1 });
      writeFileSync(join(site, 'zafirek2-settings.json'), '{"round": 2}');
      assert.deepEqual(await settings(), { round: 2 }, 'a changed settings file counts at once');
      await browser.context.setOffline(true);
      assert.deepEqual(await settings(), { round: 2 }, 'offline the last one read');
      await browser.context.setOffline(false);
    }],

    ['a new version on the server replaces the kept one at the next online load', async () => {
      const nextBuild = [...build].reverse().join('');
      makeNextBuild(site, nextBuild, 'next');
      const next = buildOf(site).cache;
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen of the new version');
      const marker = async () => {
        const shown = await running(page);
        assert.equal(shown.build, shown.html === 'next' ? nextBuild : build, 'the js of the html shown');
        return shown.html;
      };
      assert.equal(await marker(), 'next', 'the page shown is the new one');
      await page.waitForFunction((name) => caches.keys().then((names) => names.length === 1 && names[0] === name),
        next, { timeout: WAIT_MS, polling: 100 });
      await browser.context.setOffline(true);
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen of the new version offline');
      assert.equal(await marker(), 'next', 'offline the new version is the one kept');
      assert.deepEqual(await keptNames(page), ['!COFFLI.ZF2']);
      await browser.context.setOffline(false);
    }],

    ['the single-file page from a disk: no service worker, and the class report works', async () => {
      const stick = mkdtempSync(join(tmpdir(), 'zafirek-stick-'));
      try {
        copyFileSync(join(opts['single-dir'], 'zafirek2.html'), join(stick, 'zafirek2.html'));
        const single = await browser.context.newPage();
        await single.goto(pathToFileURL(join(stick, 'zafirek2.html')).href);
        await waitForScreen(single, tool, title, 'the title screen of the single file');
        assert.equal(await single.evaluate(() => !!document.querySelector('link[rel=manifest]')), false);
        await single.keyboard.press('Shift+S');
        await waitForScreen(single, tool, screenHas('WRITE YOUR LOGIN NAME, PLEASE.'), 'the name screen');
        await typeLine(single, 'USB');
        await waitForScreen(single, tool, screenHas('WRITE YOUR SECTION'), 'the section screen');
        await typeLine(single, 'OPE');
        await waitForScreen(single, tool, screenHas('PRESS C TO CONTINUE.'), 'the instruction screen');
        await single.keyboard.press('F10');
        await waitForScreen(single, tool, teacherMenu, "the teacher's menu");
        await single.waitForSelector('#class-report', { state: 'visible', timeout: WAIT_MS });
        const rows = await openReport(single);
        assert.deepEqual(rows.map((row) => [row[0], row[1], row[8]]), [['USB', 'OPE', '!EUSB.ZF2']]);
        assert.deepEqual(readdirSync(stick), ['zafirek2.html']);
        await single.close();
      } finally {
        rmSync(stick, { recursive: true, force: true });
      }
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
  rmSync(site, { recursive: true, force: true });
}
