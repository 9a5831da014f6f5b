// Shared by the browser tests: a static server on 127.0.0.1, the system's
// Chromium under Playwright, and the lesson screen read back from the canvas.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';

export const PALETTE = [
  [0x00, 0x00, 0x00],
  [0x55, 0xff, 0xff],
  [0xff, 0x55, 0xff],
  [0xff, 0xff, 0xff],
];

// Everything the tests need from the command line: --page-dir, --single-dir, --screen-text.
export function options() {
  const result = {};
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) result[args[i].replace(/^--/, '')] = args[i + 1];
  for (const required of ['page-dir', 'single-dir', 'screen-text']) {
    if (!result[required]) throw new Error(`missing --${required}`);
  }
  return result;
}

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
};

// Serves `roots` (searched in order) on a free port of 127.0.0.1; `onRequest`
// sees every request first, and answers it itself when it returns true.
export async function serve(roots, onRequest = () => {}) {
  const server = createServer((request, response) => {
    if (onRequest(request, response) === true) return;
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    for (const root of roots) {
      const file = join(root, path);
      if (!file.startsWith(root)) break;
      let stat = null;
      try { stat = statSync(file); } catch { continue; }
      if (!stat.isFile()) continue;
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(request.method === 'HEAD' ? undefined : readFileSync(file));
      return;
    }
    response.writeHead(404);
    response.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) };
}

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH');
}

// Debian's Chromium with a fresh profile; never a browser of Playwright's own.
// `contextOptions` adds to Playwright's context options (httpCredentials, say),
// `extraArgs` to Chromium's command line (--lang=tr, say).
export async function launch({ headless = true, userDataDir = null, contextOptions = {}, extraArgs = [] } = {}) {
  const profile = userDataDir || mkdtempSync(join(tmpdir(), 'zafirek-web-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
  ];
  args.push(...extraArgs);
  if (headless) args.push('--headless');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless,
    args,
    acceptDownloads: true,
    viewport: { width: 1000, height: 700 },
    timeout: 60_000,
    ...contextOptions,
  });
  const close = async () => {
    await context.close();
    if (!userDataDir) rmSync(profile, { recursive: true, force: true });
  };
  return { context, profile, close };
}

// The canvas as colour indices; throws on any colour outside the palette.
export async function canvasIndices(page) {
  const result = await page.evaluate((palette) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    const keys = palette.map(([r, g, b]) => (r << 16) | (g << 8) | b);
    let text = '';
    for (let i = 0; i < 320 * 200; i++) {
      const key = (data[i * 4] << 16) | (data[i * 4 + 1] << 8) | data[i * 4 + 2];
      const index = keys.indexOf(key);
      if (index < 0) {
        return { error: `pixel ${i % 320},${Math.floor(i / 320)} has colour ${data[i * 4]},${data[i * 4 + 1]},${data[i * 4 + 2]}` };
      }
      text += index;
    }
    return { text };
  }, PALETTE);
  if (result.error) throw new Error(result.error);
  return Buffer.from(Array.from(result.text, (c) => c.charCodeAt(0) - 48));
}

// The 25 rows of 40 characters drawn on the canvas, recovered from the
// pixels by the program's own font matcher (cells of no glyph read as '~'),
// with `mark` the position of the line entry mark.
export async function screenRows(page, screenTextTool) {
  const indices = await canvasIndices(page);
  const dir = mkdtempSync(join(tmpdir(), 'zafirek-screen-'));
  try {
    const file = join(dir, 'screen.bin');
    writeFileSync(file, indices);
    const lines = execFileSync(screenTextTool, [file]).toString('latin1').split('\n');
    const rows = lines.slice(0, 25);
    rows.mark = lines[25].split(' ').slice(1).map(Number);  // [row, column] of the entry mark, 0 0 when none
    return rows;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Long enough for a machine busy with other work: a wait ends as soon as its
// state shows, so only a failing test waits this long.
export const WAIT_MS = 60_000;

// Polls until `predicate(rows)` holds; returns the rows. Throws with the last
// screen after `timeoutMs`.
export async function waitForScreen(page, tool, predicate, what, timeoutMs = WAIT_MS) {
  const deadline = Date.now() + timeoutMs;
  let rows = [];
  for (;;) {
    rows = await screenRows(page, tool);
    if (predicate(rows)) return rows;
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}; screen:\n${rows.map((r, i) => `${String(i + 1).padStart(2)}|${r}|`).join('\n')}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The names in the panel's list of kept files, once opened (it is folded
// until then, and made only when opened) and filled.
export async function keptNames(page) {
  await page.evaluate(() => { document.getElementById('kept').open = true; });
  await page.waitForFunction(() => {
    const count = parseInt(document.getElementById('kept-count').textContent, 10) || 0;
    return document.querySelectorAll('#score-list li').length === count;
  }, null, { timeout: WAIT_MS });
  return page.$$eval('#score-list a', (links) => links.map((a) => a.textContent));
}

export const screenHas = (text) => (rows) => rows.some((row) => row.includes(text));

// Runs the named checks in order, reporting each; exits non-zero on a failure.
export async function runChecks(checks) {
  let failed = 0;
  for (const [name, check] of checks) {
    const start = Date.now();
    try {
      await check();
      console.log(`ok   ${name} (${Date.now() - start} ms)`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}\n${error && error.stack ? error.stack : error}`);
    }
  }
  process.exitCode = failed ? 1 : 0;
}

// An init script for a page: the lesson's own clock runs `speedup` times
// faster (the lesson depends only on the ratios of its pauses), the wall
// clock stands at `fixedMs` when one is given (so that two score files carry
// the same date and time), and window.cursorWatch follows the choice cursor
// on row 19 and which legend row 20 holds.
export function lessonClock([speedup, fixedMs = null]) {
  if (fixedMs !== null) Date.now = () => fixedMs;
  const realNow = performance.now.bind(performance);
  const origin = realNow();
  performance.now = () => origin + (realNow() - origin) * speedup;
  const realSetTimeout = window.setTimeout.bind(window);
  window.setTimeout = (callback, ms, ...rest) => realSetTimeout(callback, (ms || 0) / speedup, ...rest);
  window.cursorWatch = { position: 0, moves: 0, legend: '' };
  const watch = () => {
    const canvas = document.getElementById('screen');
    if (canvas) {
      const strip = canvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 144, 320, 16).data;
      let position = 0;
      for (let option = 1; option <= 4 && !position; option++) {
        const x0 = (10 * option - 9) * 8;
        for (let x = x0; x < x0 + 40 && !position; x++) {
          for (let y = 0; y < 8; y++) if (strip[(y * 320 + x) * 4]) { position = option; break; }
        }
      }
      let legend = '';
      for (let i = 320 * 8 * 4; i < strip.length; i += 16) legend += strip[i] ? '1' : '0';
      const w = window.cursorWatch;
      if (position && position !== w.position) w.moves++;
      if (position) w.position = position;
      w.legend = legend;
    }
    realSetTimeout(watch, 2);
  };
  realSetTimeout(watch, 2);
}
