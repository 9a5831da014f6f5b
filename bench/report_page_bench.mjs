// The class report's page for a whole school in Debian's Chromium: its size,
// the time to open it from the disk (navigation to the first page of rows
// drawn, the script done) and the time of a sort click (click to the next
// frame drawn), each the median of several runs. Targets: under 1 s to
// open, under 100 ms a sort.
//   node build/bench/report_page_bench.mjs --report R --make-class M [--count 10000]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/e2e/web/lib.mjs';

const args = process.argv.slice(2);
const opts = { count: '10000' };
for (let i = 0; i < args.length; i += 2) opts[args[i].replace(/^--/, '')] = args[i + 1];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (values) => `median ${median(values).toFixed(0)} min ${Math.min(...values).toFixed(0)} max ${Math.max(...values).toFixed(0)}`;

const dir = mkdtempSync(join(tmpdir(), 'zafirek-page-bench-'));
const browser = await launch();
try {
  execFileSync('mkdir', [join(dir, 'scores')]);
  execFileSync(opts['make-class'], [join(dir, 'scores'), opts.count]);
  const file = join(dir, 'class.html');
  execFileSync(opts.report, ['--html', file, join(dir, 'scores')]);
  const url = pathToFileURL(file).href;
  console.log(`page for ${opts.count} students: ${(statSync(file).size / 1e6).toFixed(1)} MB`);

  const opens = [];
  const sorts = { 'Score': [], 'Name': [], 'Name again': [], 'Saved': [] };
  const scripts = { 'Score': [], 'Name': [], 'Name again': [], 'Saved': [] };
  for (let run = 0; run < 5; run++) {
    const page = await browser.context.newPage();
    const start = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    // The first page of rows drawn: one frame after the load.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    opens.push(Date.now() - start);
    // Click to the frame with the new order painted: the task after the
    // next animation frame runs once that frame is drawn.
    const click = (column) => page.evaluate((c) => new Promise((done) => {
      const button = document.querySelectorAll('#class thead th button')[c];
      const t0 = performance.now();
      button.click();
      const handler = performance.now() - t0;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done([performance.now() - t0, handler]);
        channel.port2.postMessage(0);
      });
    }), column);
    for (const [name, column] of [['Score', 6], ['Name', 0], ['Name again', 0], ['Saved', 2]]) {
      const [total, handler] = await click(column);
      sorts[name].push(total);
      scripts[name].push(handler);
    }
    await page.close();
  }
  console.log(`open (ms): ${fmt(opens)}`);
  for (const [column, times] of Object.entries(sorts)) {
    console.log(`sort by ${column} (ms): ${fmt(times)}; of it the script ${fmt(scripts[column])}`);
  }
  const all = Object.values(sorts).flat();
  console.log(`sort, every click (ms): ${fmt(all)}`);
} finally {
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
