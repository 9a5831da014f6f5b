// The class report's HTML page in Debian's Chromium: opened straight from
// the disk as a teacher would, it shows a row per student and the charts,
// sorts by a click on a column, fetches nothing, and prints on A4.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, runChecks } from '../web/lib.mjs';

const args = process.argv.slice(2);
const opts = {};
for (let i = 0; i < args.length; i += 2) opts[args[i].replace(/^--/, '')] = args[i + 1];
for (const required of ['report', 'make-class']) {
  if (!opts[required]) throw new Error(`missing --${required}`);
}

const dir = mkdtempSync(join(tmpdir(), 'zafirek-report-'));
const scores = join(dir, 'scores');
execFileSync('mkdir', [scores]);
execFileSync(opts['make-class'], [scores, '30']);
const htmlFile = join(dir, 'class.html');
execFileSync(opts.report, ['--html', htmlFile, scores]);
const csv = execFileSync(opts.report, ['--csv', 'class', scores], { cwd: dir, encoding: 'utf8' });
assert.equal(csv, '', 'with an output file named nothing goes to standard output');

const browser = await launch();
const requests = [];
const page = await browser.context.newPage();
page.on('request', (request) => requests.push(request.url()));
await page.goto(pathToFileURL(htmlFile).href);
await page.waitForSelector('#class tbody tr', { timeout: 30_000 });

const column = async (index) => page.$$eval(`#class tbody tr`, (rows, i) =>
  rows.map((row) => row.cells[i].getAttribute('data-sort') ?? row.cells[i].textContent), index);
const heads = await page.$$eval('#class thead th', (cells) => cells.map((c) => c.textContent));
const columnOf = (title) => {
  const index = heads.indexOf(title);
  assert.ok(index >= 0, `no column ${title} in ${heads}`);
  return index;
};

try {
  await runChecks([
    ['a row per student, sorted by section and name', async () => {
      const names = await page.$$eval('#class tbody tr td:first-child', (cells) => cells.map((c) => c.textContent));
      assert.equal(names.length, 30);
      assert.ok(names.includes('AYŞE'), names.join(','));
      assert.ok(names.includes('ÇAĞLA'), 'Turkish letters decoded');
      const sections = await column(columnOf('Section'));
      assert.deepEqual(sections, [...sections].sort());
    }],
    ['a chart per question with a bar per verb', async () => {
      const charts = await page.$$eval('svg.chart', (svgs) => svgs.map((svg) => ({
        bars: svg.querySelectorAll('rect.bar').length,
        tall: [...svg.querySelectorAll('rect.bar')].filter((r) => r.getBoundingClientRect().height > 1).length,
        title: svg.querySelector('rect.bar title').textContent,
      })));
      assert.equal(charts.length, 3);
      for (const chart of charts) {
        assert.equal(chart.bars, 73);
        assert.ok(chart.tall > 60, `bars drawn: ${chart.tall}`);
        assert.match(chart.title, /^1 WRAP: \d+ of 30 \(\d+%\)$/);
      }
    }],
    ['sorting by score, both ways, and by name', async () => {
      const scoreColumn = columnOf('Score');
      const button = page.locator('#class thead th').nth(scoreColumn).locator('button');
      await button.click();
      await page.waitForSelector(`#class thead th:nth-child(${scoreColumn + 1})[aria-sort="ascending"]`);
      let scores = (await column(scoreColumn)).map(Number);
      assert.deepEqual(scores, [...scores].sort((a, b) => a - b));
      assert.notDeepEqual(scores, (await column(scoreColumn)).map(Number).reverse());
      await button.click();
      await page.waitForSelector(`#class thead th:nth-child(${scoreColumn + 1})[aria-sort="descending"]`);
      scores = (await column(scoreColumn)).map(Number);
      assert.deepEqual(scores, [...scores].sort((a, b) => b - a));
      await page.locator('#class thead th').nth(0).locator('button').click();
      await page.waitForSelector('#class thead th:nth-child(1)[aria-sort="ascending"]');
      const names = await column(0);
      assert.deepEqual(names, [...names].sort((a, b) => a.localeCompare(b, 'tr')));
      assert.ok(names.indexOf('CEM') < names.indexOf('ÇAĞLA') && names.indexOf('ÇAĞLA') < names.indexOf('DEFNE'));
    }],
    ['averages per section and for the class, and what to practise', async () => {
      const averages = await page.$$eval('#averages tbody tr', (rows) => rows.map((r) => r.cells[0].textContent));
      assert.deepEqual(averages, ['OPA', 'OPB', 'OPC', 'Class']);
      const hardest = await page.$$eval('#averages tbody tr', (rows) => rows.map((r) => r.cells[8].textContent.trim()));
      for (const h of hardest) assert.match(h, /^(spelling|pronunciation|typed form)$/);
      const practise = await column(columnOf('To practise'));
      assert.ok(practise.some((n) => Number(n) > 0), practise.join(','));
    }],
    ['a student\'s verbs in detail, built when opened from the table', async () => {
      assert.equal(await page.locator('details.student').count(), 0, 'no detail before it is opened');
      await page.locator('#class tbody a', { hasText: 'ELİF' }).click();
      const detail = page.locator('details.student', { hasText: 'ELİF' });
      await detail.waitFor();
      assert.ok(await detail.evaluate((d) => d.open));
      const rows = await detail.locator('table.detail tbody tr').count();
      assert.ok(rows >= 10, `rows: ${rows}`);
      assert.equal(await detail.locator('tr.unfinished').count(), 1, 'the lesson was stopped with F10');
      assert.ok(await detail.locator('i.w').count() > 0, 'wrong typed answers shown');
    }],
    ['a verb nobody got right at the first try has a visible bar', async () => {
      const zero = await page.$$eval('svg.chart rect.bar.zero', (bars) => bars.map((r) => r.getBoundingClientRect().height));
      for (const height of zero) assert.ok(height >= 1, `height ${height}`);
    }],
    ['nothing fetched, and the page prints on A4', async () => {
      assert.deepEqual(requests.filter((url) => !url.startsWith('file:')), []);
      // As the browser does when the teacher prints: every student's detail.
      await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
      assert.equal(await page.locator('details.student').count(), 30);
      const pdf = await page.pdf({ format: 'A4', printBackground: false });
      const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
      assert.ok(pages > 30, `pages: ${pages}`);  // every student starts a page
      const html = readFileSync(htmlFile, 'utf8');
      assert.doesNotMatch(html, /(src|href)=["']?(https?:|\/\/)/);
      await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    }],
    ['a large class shows one page of rows at a time, sorted as a whole', async () => {
      const big = join(dir, 'big');
      execFileSync('mkdir', [big]);
      execFileSync(opts['make-class'], [big, '450']);
      const bigFile = join(dir, 'big.html');
      execFileSync(opts.report, ['--html', bigFile, big]);
      const bigPage = await browser.context.newPage();
      await bigPage.goto(pathToFileURL(bigFile).href);
      await bigPage.waitForSelector('#page-text');
      const visible = () => bigPage.$$eval('#class tbody tr', (rows) =>
        rows.filter((r) => r.getBoundingClientRect().height > 0).map((r) => Number(r.cells[6].textContent)));
      assert.equal((await visible()).length, 100);
      const score = bigPage.locator('#class thead th').nth(6).locator('button');
      await score.click();
      await score.click();
      await bigPage.waitForSelector('#class thead th:nth-child(7)[aria-sort="descending"]');
      // Every row, in the order shown, as printing puts them all in the table.
      await bigPage.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
      const all = await bigPage.$$eval('#class tbody tr', (rows) => rows.map((r) => Number(r.cells[6].textContent)));
      assert.equal(all.length, 450);
      await bigPage.evaluate(() => window.dispatchEvent(new Event('afterprint')));
      assert.deepEqual(all, [...all].sort((a, b) => b - a));
      assert.deepEqual(await visible(), all.slice(0, 100));
      await bigPage.locator('.pager button[data-step="1"]').click();
      await bigPage.waitForFunction(() => document.getElementById('page-text').textContent.startsWith('Rows 101 to 200'));
      assert.deepEqual(await visible(), all.slice(100, 200));
      await bigPage.close();
    }],
  ]);
} finally {
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
