// A page folder turned into the next build of the page, as an update on the
// server brings it: a new build id in the js files, the wasm and the service
// worker, and a marker in the html the test can see.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The build id of the page in `dir`, and the service worker's cache for it.
export function buildOf(dir) {
  const worker = readFileSync(join(dir, 'zafirek2-sw.js'), 'latin1');
  const build = (worker.match(/const BUILD = '([0-9a-f]{16})'/) || [])[1];
  const prefix = (worker.match(/const CACHE = '([^']+)' \+ BUILD/) || [])[1];
  if (!build || !prefix) throw new Error(`no build id in ${dir}/zafirek2-sw.js`);
  return { build, cache: prefix + build };
}

// Rewrites `dir` as the build `next` (16 hex digits) with the html marker
// `marker`; `files` ('all' or a list) says which files the update brings.
export function makeNextBuild(dir, next, marker, files = 'all') {
  const { build } = buildOf(dir);
  const brings = (name) => files === 'all' || files.includes(name);
  for (const name of ['zafirek2.js', 'zafirek2-page.js', 'zafirek2-sw.js']) {
    if (brings(name)) writeFileSync(join(dir, name), readFileSync(join(dir, name), 'latin1').replaceAll(build, next), 'latin1');
  }
  if (brings('zafirek2.wasm')) {
    const wasm = readFileSync(join(dir, 'zafirek2.wasm'));
    if (wasm.subarray(wasm.length - 16).toString('latin1') !== build) throw new Error('the wasm does not end in its build id');
    wasm.write(next, wasm.length - 16, 'latin1');
    writeFileSync(join(dir, 'zafirek2.wasm'), wasm);
  }
  if (brings('zafirek2.html')) {
    const html = readFileSync(join(dir, 'zafirek2.html'), 'latin1').replaceAll(build, next)
      .replace(/<meta name="zafirek-build"[^>]*>/, '');
    writeFileSync(join(dir, 'zafirek2.html'), html.replace('<title>', `<meta name="zafirek-build" content="${marker}"><title>`), 'latin1');
  }
}

// What the page in `page` runs: { html: its marker, build: its js's build id }.
export function running(page) {
  return page.evaluate(() => {
    const meta = document.querySelector('meta[name=zafirek-build]');
    return { html: meta ? meta.content : '', build: ZafirekPage.test.build };
  });
}
