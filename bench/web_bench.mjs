// Measures the browser build in Debian's Chromium: load to first title
// frame, CPU while waiting for a key (before any key, and on a still screen
// after a key and a beep; every Chromium process summed), key to frame,
// download size, and how
// closely pauses keep their length. Run after building the page and the
// native screen reader (see the usage line); prints one line per measure.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, options, screenHas, serve, waitForScreen } from '../tests/e2e/web/lib.mjs';
import { sendStepKeys, waitStep, walkSteps } from '../tests/e2e/web/steps.mjs';

const opts = options();
const tool = opts['screen-text'];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (values) => `median ${median(values).toFixed(1)} min ${Math.min(...values).toFixed(1)} max ${Math.max(...values).toFixed(1)}`;

function gzippedBytes(dir, names = readdirSync(dir)) {
  return names.reduce((sum, name) => sum + gzipSync(readFileSync(join(dir, name)), { level: 9 }).length, 0);
}
const LESSON_FILES = ['zafirek2.html', 'zafirek2.js', 'zafirek2.wasm'];
const REPORT_FILES = ['zafirek2-report.js', 'zafirek2-report.wasm'];

// CPU seconds used so far by every process of the browser with this profile.
function browserCpuSeconds(profile) {
  const ticksPerSecond = 100;
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(profile)) continue;
      const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch { /* gone meanwhile */ }
  }
  return ticks / ticksPerSecond;
}

async function loadTimes(browser, url, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.zafirekStats && window.zafirekStats.firstFrameMs >= 0, null, { timeout: 30_000 });
    times.push(await page.evaluate(() => window.zafirekStats.firstFrameMs));
    await page.close();
  }
  return times;
}

const server = await serve([opts['page-dir'], opts['single-dir'].replace(/web-single$/, '')]);
const browser = await launch();
const results = [];
const report = (line) => { results.push(line); console.log(line); };

{
  const dir = opts['page-dir'];
  const lesson = gzippedBytes(dir, LESSON_FILES);
  const others = readdirSync(dir).filter((name) => !LESSON_FILES.includes(name) && !REPORT_FILES.includes(name));
  report(`download size gzipped: lesson (html, js, wasm) ${lesson} bytes (${lesson <= 100_000 ? 'within' : 'OVER'} the 100000 of the target), ` +
    `class report module ${gzippedBytes(dir, REPORT_FILES)} bytes, service worker, manifest and icons ${gzippedBytes(dir, others)} bytes, ` +
    `single file ${gzippedBytes(opts['single-dir'])} bytes`);
}

await loadTimes(browser, server.url + 'zafirek2.html', 2);  // warm the cache
report(`load to first title frame (ms, 10 loads): ${fmt(await loadTimes(browser, server.url + 'zafirek2.html', 10))}`);
report(`load to first title frame, single file (ms, 10 loads): ${fmt(await loadTimes(browser, server.url + 'web-single/zafirek2.html', 10))}`);

const page = await browser.context.newPage();
await page.addInitScript(() => {
  window.keyTimes = [];
  window.addEventListener('keydown', (event) => window.keyTimes.push(event.timeStamp), true);
});

// Idle CPU: a blank page first, for the browser's own share, then the lesson
// waiting at its title. The browser has chores of its own now and then, so
// three windows of 10 s each, and their median.
async function idleCpu() {
  const shares = [];
  for (let i = 0; i < 3; i++) {
    const before = browserCpuSeconds(browser.profile);
    await new Promise((r) => setTimeout(r, 10_000));
    shares.push((browserCpuSeconds(browser.profile) - before) / 10 * 100);
  }
  return { median: median(shares), all: shares.map((s) => s.toFixed(2)).join(' ') };
}
await page.goto('about:blank');
await new Promise((r) => setTimeout(r, 2000));
const blankCpu = await idleCpu();
await page.goto(server.url + 'zafirek2.html');
await waitStep(page, tool, 'title');
await new Promise((r) => setTimeout(r, 2000));
const lessonCpu = await idleCpu();
report(`CPU of one core while waiting for a key (median of 3 x 10 s): lesson page ${lessonCpu.median.toFixed(2)} % (${lessonCpu.all}), blank page ${blankCpu.median.toFixed(2)} % (${blankCpu.all})`);

// The same wait after a key and a beep: an empty login name beeps. The sound
// must rest again once the tone is over.
await sendStepKeys(page, 'title');
await waitStep(page, tool, 'name');
await page.keyboard.press('Enter');
await new Promise((r) => setTimeout(r, 2000));
const afterBeepCpu = await idleCpu();
report(`CPU of one core on a still screen after a key and a beep (median of 3 x 10 s): ${afterBeepCpu.median.toFixed(2)} % (${afterBeepCpu.all}); before the first key ${lessonCpu.median.toFixed(2)} %`);

// Key to frame: each typed letter of the login name is echoed; time from the
// key event to the frame with it, and to the browser's next paint.
const toPresent = [];
const toPaint = [];
for (let i = 0; i < 8; i++) {
  const frames = await page.evaluate(() => window.zafirekStats.frames);
  await page.keyboard.press('A');
  await page.waitForFunction((n) => window.zafirekStats.frames > n, frames, { timeout: 5000 });
  const [key, frame, paint] = await page.evaluate(() => new Promise((resolve) => {
    const frameMs = window.zafirekStats.lastFrameMs;
    requestAnimationFrame(() => resolve([window.keyTimes[window.keyTimes.length - 1], frameMs, performance.now()]));
  }));
  toPresent.push(frame - key);
  toPaint.push(paint - key);
}
report(`key to frame drawn on the canvas (ms, 8 keys): ${fmt(toPresent)}`);
report(`key to the next animation frame after it (ms, 8 keys): ${fmt(toPaint)}`);

// Pauses: at the FAST speed the choice cursor rests 10000 ticks (1.0 s) on each option.
await sendStepKeys(page, 'name', { name: '' });  // the letters typed above are the name
await walkSteps(page, tool, 'section', 'question', { section: 'OPA', speed: '3' });
await waitForScreen(page, tool, screenHas('XXXXX'), 'the choice cursor');
await new Promise((r) => setTimeout(r, 8500));
const frames = await page.evaluate(() => window.zafirekStats.recentFramesMs.slice(-7));
const intervals = frames.slice(1).map((t, i) => t - frames[i]);
const worst = Math.max(...intervals.map((ms) => Math.abs(ms - 1000) / 10));
report(`FAST dwell of 10000 ticks (ms, ${intervals.length} steps): ${fmt(intervals)}; worst error ${worst.toFixed(2)} %`);

await browser.close();
await server.close();
