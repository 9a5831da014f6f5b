// The page's start beside its floor, in Debian's Chromium: navigation to the
// first title frame with no kept files and with 5,000, and an empty page that
// loads the same wasm and draws one frame, measured in turns in one run, on
// localhost and on a 1.6 Mbit/s link with 150 ms round trips (the DevTools
// protocol's network emulation, in a browser driven over its pipe: an
// automation client's own request handling would go round the emulation).
// The server compresses as Debian's Apache does out of the box: html and
// JavaScript, not wasm.
//   node web_start_bench.mjs --page-dir build-web/web --single-dir build-web/web-single --screen-text ... [--loads 21]
// Prints one line per measure, with the ratio to the floor.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import { options } from '../tests/e2e/web/lib.mjs';
import { launchPiped } from '../tests/e2e/web/lifecycle.mjs';

const opts = options();
const LOADS = Number(opts.loads || 21);
const KEPT = 5000;
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The floor: the same wasm fetched and compiled, its instance made with
// stand-ins for every import, and one frame drawn.
const FLOOR_PAGE = `<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head><body>
<canvas id="screen" width="320" height="200"></canvas><script>
WebAssembly.compileStreaming(fetch('zafirek2.wasm')).then(function (module) {
  var imports = {};
  WebAssembly.Module.imports(module).forEach(function (entry) {
    var value = entry.kind === 'function' ? function () { return 0; }
      : entry.kind === 'memory' ? new WebAssembly.Memory({ initial: 256 })
      : entry.kind === 'table' ? new WebAssembly.Table({ initial: 64, element: 'anyfunc' })
      : new WebAssembly.Global({ value: 'i32', mutable: true }, 0);
    (imports[entry.module] = imports[entry.module] || {})[entry.name] = value;
  });
  return WebAssembly.instantiate(module, imports);
}).then(function () {
  var context = document.getElementById('screen').getContext('2d', { alpha: false });
  context.putImageData(context.createImageData(320, 200), 0, 0);
  window.floorFrameMs = performance.now();
});
</script></body></html>`;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };
const COMPRESSED = new Set(['.html', '.js', '.json']);

function startServer(roots) {
  const cache = new Map();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    for (const root of roots) {
      const file = join(root, path);
      if (!file.startsWith(root)) break;
      let body;
      try { body = readFileSync(file); } catch { continue; }
      const type = extname(file);
      const headers = { 'Content-Type': TYPES[type] || 'application/octet-stream', 'Cache-Control': 'no-store' };
      if (COMPRESSED.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        if (!cache.has(file)) cache.set(file, gzipSync(body, { level: 6 }));
        body = cache.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(body);
      return;
    }
    response.writeHead(404);
    response.end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((r) => server.close(r)),
  })));
}

const floorDir = mkdtempSync(join(tmpdir(), 'zafirek-floor-'));
writeFileSync(join(floorDir, 'floor.html'), FLOOR_PAGE);
const server = await startServer([floorDir, opts['page-dir']]);
const empty = await launchPiped();
const full = await launchPiped();

// A score file's size, for the kept files of a lab station.
const sample = new Uint8Array(5600).fill(32);
async function keepFiles(browser, count) {
  const tab = await browser.openTab(server.url + 'zafirek2.html');
  await tab.waitFor(() => document.getElementById('kept-count').textContent !== '', undefined, 'the page');
  await tab.evaluate(([n, bytes]) => new Promise((resolve, reject) => {
    const request = indexedDB.open('zafirek2-scores');
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(['files'], 'readwrite');
      const files = transaction.objectStore('files');
      const body = new Uint8Array(bytes);
      for (let i = 0; i < n; i++) {
        const name = `!A${String(i).padStart(5, '0')}.ZF2`;
        files.put({ name, bytes: body, savedAt: Date.now(), version: `v${i}`, sent: i % 2 === 0 });
      }
      transaction.oncomplete = () => { db.close(); resolve(true); };
      transaction.onerror = () => reject(transaction.error);
    };
    request.onerror = () => reject(request.error);
  }), [count, Array.from(sample)]);
  await browser.send('Target.closeTarget', { targetId: tab.targetId });
}
await keepFiles(full, KEPT);

// One load in `tab`: navigation to the first frame, in ms of the new document's
// clock. Each from a blank tab, as a student opens the page: that clock starts
// before the page shown last is unloaded, so a load from the page itself would
// count a lesson's teardown against the page and an empty one against the floor.
// The page is left once it has counted its kept files, and the browser is
// given a moment to finish what the load began after its first frame (the
// store's own work on 5,000 files), so that none of it runs into the next
// load's start, as none runs before a student's first visit of the hour.
const SETTLE_MS = 300;
async function firstFrame(tab, path) {
  await tab.goto('about:blank');
  await tab.goto(server.url + path);
  const floor = path === 'floor.html';
  const ms = await tab.waitFor((isFloor) => (isFloor ? window.floorFrameMs
    : window.zafirekStats && window.zafirekStats.firstFrameMs >= 0 && window.zafirekStats.firstFrameMs), floor, 'the first frame');
  if (!floor) await tab.waitFor(() => document.getElementById('kept-count').textContent !== '', undefined, 'the kept files counted');
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  return ms;
}

// A tab of its own for each case, kept for the whole run.
const NO_LIMIT = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const cases = [];
for (const [name, browser, path] of [
  ['floor', empty, 'floor.html'],
  ['no kept files', empty, 'zafirek2.html'],
  [`${KEPT.toLocaleString('en')} kept files`, full, 'zafirek2.html'],
]) {
  const tab = await browser.openTab('about:blank');
  await tab.call('Network.enable');
  await tab.call('Network.setCacheDisabled', { cacheDisabled: true });
  // Every load from the server over the link, as a first visit: the page's
  // service worker would answer from its cache, and the floor has none.
  await tab.call('Network.setBypassServiceWorker', { bypass: true });
  cases.push([name, tab, path]);
}

for (const [link, network, target] of [['localhost', NO_LIMIT, 1.2], ['1.6 Mbit/s, 150 ms', SLOW, 1.1]]) {
  const times = new Map(cases.map(([name]) => [name, []]));
  for (const [, tab, path] of cases) {
    await tab.call('Network.emulateNetworkConditions', network);
    await firstFrame(tab, path);  // warm
  }
  for (let i = 0; i < LOADS; i++) {
    for (const [name, tab, path] of cases) times.get(name).push(await firstFrame(tab, path));
  }
  const floorMs = median(times.get('floor'));
  for (const [name] of cases) {
    const ms = median(times.get(name));
    const ratio = ms / floorMs;
    const verdict = name === 'floor' ? '' : `, ${ratio.toFixed(2)} x the floor (${ratio <= target ? 'within' : 'OVER'} the ${target} of the target)`;
    console.log(`first frame, ${link}, ${name} (ms, median of ${LOADS}): ${ms.toFixed(0)}` +
      ` (min ${Math.min(...times.get(name)).toFixed(0)} max ${Math.max(...times.get(name)).toFixed(0)})${verdict}`);
  }
}

await empty.close();
await full.close();
await server.close();
rmSync(floorDir, { recursive: true, force: true });
