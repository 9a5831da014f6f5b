// The lab server's package as installed (zafirek2-web): a real Apache of the
// test's own on a free port, serving the configuration the package enabled
// in /etc/apache2/conf-enabled as it is, its children running as www-data as
// Debian's do. A station's page saves into the package's class folder, the
// teacher reads it with the password set by htpasswd, a station cannot, the
// settings come from /etc/zafirek2, and a server without the class folder's
// modules still starts.
//   node web_package_test.mjs --page-dir DIR --single-dir DIR --screen-text TOOL
//     --run-dir DIR --teacher USER:PASSWORD
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chownSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { MODULES_USED, apacheServer, filesIn, requireApache } from './apache.mjs';
import { browserRecords, saveStudent, until } from './class_folder_lib.mjs';

requireApache();
const opts = options();
const tool = opts['screen-text'];
const [user, password] = opts.teacher.split(/:(.*)/);
const enabled = '/etc/apache2/conf-enabled/zafirek2-web.conf';
const scores = '/var/lib/zafirek2/scores';
const settings = '/etc/zafirek2/zafirek2-settings.json';

// The children keep DAV's lock database there.
const run = join(opts['run-dir'], 'apache');
mkdirSync(run, { recursive: true });
const id = (flag) => Number(execFileSync('id', [flag, 'www-data'], { encoding: 'utf8' }));
chownSync(run, id('-u'), id('-g'));
const server = await apacheServer({
  run, include: enabled, user: 'www-data', group: 'www-data', modules: [...MODULES_USED, 'headers'],
});
await server.start();
const auth = (name, secret) => ({ Authorization: 'Basic ' + Buffer.from(`${name}:${secret}`).toString('base64') });
const folderUrl = server.base + 'scores/';

let browser = null;
try {
  await runChecks([
    ["a station's save reaches the class folder, byte for byte", async () => {
      browser = await launch({ contextOptions: { serviceWorkers: 'block' } });
      const page = await browser.context.newPage();
      await page.goto(server.pageUrl);
      await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen');
      const name = await saveStudent(page, tool, 'DEBIAN', 'OPB');
      const kept = (await browserRecords(page)).files[name];
      assert.ok(kept, `${name} is not kept in the browser`);
      const stem = name.replace(/\.ZF2$/, '');
      const arrived = await until(() => Object.entries(filesIn(scores))
        .find(([file, bytes]) => file.startsWith(stem) && file.endsWith('.ZF2') && bytes.equals(kept.bytes)),
      `${name} in ${scores}`);
      const [file] = arrived;

      // The teacher reads the folder and the file with the password; nobody else.
      const listing = await fetch(folderUrl, { method: 'PROPFIND', headers: { Depth: '1', ...auth(user, password) } });
      assert.equal(listing.status, 207);
      const body = await listing.text();
      assert.ok(body.includes(file) || body.includes(encodeURIComponent(file)), `the listing lacks ${file}:\n${body}`);
      const read = await fetch(folderUrl + encodeURIComponent(file), { headers: auth(user, password) });
      assert.equal(read.status, 200);
      assert.ok(Buffer.from(await read.arrayBuffer()).equals(kept.bytes), 'the teacher reads other bytes');
      for (const headers of [{}, auth(user, 'a guess')]) {
        assert.equal((await fetch(folderUrl + encodeURIComponent(file), { headers })).status, 401);
        assert.equal((await fetch(folderUrl, { method: 'PROPFIND', headers: { Depth: '1', ...headers } })).status, 401);
      }
    }],
    ['the page reads the settings kept in /etc/zafirek2', async () => {
      const response = await fetch(server.base + 'zafirek2-settings.json');
      assert.equal(response.status, 200);
      assert.equal(await response.text(), readFileSync(settings, 'utf8'));
    }],
    ['an Apache without the DAV and headers modules still starts with the configuration', async () => {
      const plainRun = join(opts['run-dir'], 'plain');
      mkdirSync(plainRun, { recursive: true });
      const plain = await apacheServer({
        run: plainRun, include: enabled, modules: MODULES_USED.filter((module) => !module.startsWith('dav')),
      });
      execFileSync('/usr/sbin/apache2', ['-t', '-f', plain.configFile], { stdio: 'pipe' });
    }],
  ]);
} finally {
  if (browser) await browser.close();
  await server.stop();
}
