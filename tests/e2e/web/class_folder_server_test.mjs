// The class folder as a school sets it up from the zip: the shipped recipe
// run command by command (--server apache or nginx), then the page loaded
// through that server with nothing missing, installed for use with no
// network, a station's save and the teacher's report; and the folder's
// rules: without a login only a station's create-only PUT of a new score
// file directly in the folder is taken, and nothing else changes the disk.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, renameSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { WAIT_MS, launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { classFolderServer, recipeOf, requireServer, signIn, teacherHeaders, zipFolder } from './class_server.mjs';
import { saveStudent, until, waitStatus } from './class_folder_lib.mjs';
import { buildOf, makeNextBuild, running } from './next_build.mjs';

const opts = options();
const kind = opts.server;
requireServer(kind);
const tool = opts['screen-text'];
const server = await classFolderServer(opts, `class_folder_${kind}`, { kind });
const origin = new URL(server.base).origin;
const title = screenHas('PRESS S TO START THE LESSON');
const opened = [];
let installed = null;  // the page installed for use with no network
const auth = (user, password) => ({ Authorization: 'Basic ' + Buffer.from(`${user}:${password}`).toString('base64') });
const teacherAuth = await teacherHeaders(server);
// What a 401 of the folder must carry: Apache signs in by the page's form
// (no challenge, so no dialog); nginx asks for Basic.
const challenge = (response) => response.headers.get('www-authenticate') || '';
const expectedChallenge = kind === 'apache' ? /^$/ : /^Basic /;

// Every request the server logged after `from` lines: [method, path, status].
const logged = (from) => server.requests().slice(from).map((line) => line.split(' '));

// Names, modes and bytes of everything under the folder on the server's disk.
function folderOnDisk(dir = server.scores, prefix = '') {
  const found = {};
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    const stat = statSync(path);
    found[prefix + entry.name] = { mode: stat.mode, bytes: entry.isFile() ? readFileSync(path).toString('base64') : 'folder' };
    if (entry.isDirectory()) Object.assign(found, folderOnDisk(path, `${prefix}${entry.name}/`));
  }
  return found;
}

try {
  await runChecks([
    ['every recipe we ship says the same commands as the one run here', async () => {
      const conf = kind === 'apache' ? 'zafirek2-apache.conf' : 'zafirek2-nginx.conf';
      const commands = recipeOf(readFileSync(join(zipFolder(opts), 'server', conf), 'utf8'));
      // The Debian package's own set-up (debian/zafirek2-web.README.Debian) has
      // paths of its own and is run by the package's install test.
      const docs = [join(zipFolder(opts), 'README.txt'), join(opts['source-dir'], 'README.md')];
      for (const doc of docs) {
        const lines = readFileSync(doc, 'utf8').split(/\r?\n/).map((line) => line.trim());
        let at = 0;
        for (const command of commands) {
          const found = lines.indexOf(command, at);
          assert.ok(found >= 0, `${doc} lacks, in its order, the command: ${command}`);
          at = found + 1;
        }
      }
    }],

    ['a load of the page: every file served, none refused, and the page installs for use with no network', async () => {
      const before = server.requests().length;
      const browser = await launch();
      opened.push(browser);
      const page = await browser.context.newPage();
      installed = page;
      const violations = [];
      page.on('console', (message) => {
        if (/Content Security Policy/i.test(message.text())) violations.push(message.text());
      });
      await page.goto(server.base);
      await waitForScreen(page, tool, title, 'the title screen');
      await waitStatus(page, 'ready', 'the class folder in use');
      await page.evaluate(() => navigator.serviceWorker.ready);
      await until(() => page.evaluate(() => !!navigator.serviceWorker.controller), 'the service worker in charge');
      const kept = await page.evaluate(async () => {
        const [name] = (await caches.keys()).filter((key) => key.startsWith('zafirek2-'));
        return (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname.split('/').pop()).sort();
      });
      const shipped = readdirSync(join(zipFolder(opts), 'web')).filter((name) => name !== 'zafirek2-sw.js').sort();
      assert.deepEqual(kept, shipped, 'kept for use with no network');
      const failed = logged(before).filter(([, , status]) => Number(status) >= 400);
      assert.deepEqual(failed, [], 'requests the server refused or could not serve');
      assert.deepEqual(violations, [], 'the page within its Content-Security-Policy');
      const answer = await fetch(server.pageUrl);
      assert.equal(answer.headers.get('cache-control'), 'no-cache');
      assert.equal(answer.headers.get('x-content-type-options'), 'nosniff');
      assert.match(answer.headers.get('content-security-policy') || '', /default-src 'none'/);
      await browser.context.setOffline(true);
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen with no network');
      await browser.context.setOffline(false);
    }],

    ["a station's save arrives readable by the teacher's account, and the report opens over it", async () => {
      const browser = await launch({ contextOptions: { serviceWorkers: 'block' } });
      opened.push(browser);
      const station = await browser.context.newPage();
      await station.goto(server.pageUrl);
      await waitForScreen(station, tool, title, 'the title screen');
      await saveStudent(station, tool, 'AYSE', 'OPA');
      await waitStatus(station, 'sent', 'sent');
      const names = Object.keys(server.filesOnDisk());
      assert.equal(names.length, 1, `the folder holds ${names}`);
      assert.ok(statSync(join(server.scores, names[0])).mode & 0o004, 'readable by every account of the server');
      const login = { username: server.teacher.user, password: server.teacher.password, origin };
      const teacherBrowser = await launch({ contextOptions: kind === 'nginx' ? { httpCredentials: login } : {} });
      opened.push(teacherBrowser);
      const teacher = await teacherBrowser.context.newPage();
      await teacher.goto(server.pageUrl);
      await waitForScreen(teacher, tool, title, 'the title screen');
      const rows = teacher.frameLocator('#report-frame').locator('#class tbody tr');
      if (kind === 'nginx') {
        await teacher.click('#class-report');
      } else {
        // A wrong password is told on the form, which stays; then the right one.
        await teacher.click('#class-report');
        await teacher.getByLabel('User name').fill(server.teacher.user);
        await teacher.getByLabel('Password').fill('a guess');
        await teacher.getByLabel('Password').press('Enter');
        await until(async () => /wrong/.test(await teacher.textContent('#teacher-login-message')), 'a wrong password told');
        assert.equal(await teacher.inputValue('#teacher-login-password'), '', 'the password is not kept in the form');
        await teacher.getByLabel('Password').fill(server.teacher.password);
        await teacher.getByRole('button', { name: 'Sign in' }).click();
      }
      await rows.first().waitFor({ timeout: WAIT_MS });
      assert.equal(await rows.count(), 1);
      assert.equal(await rows.first().locator('td').first().textContent(), 'AYSE');
      if (kind === 'apache') {
        // "Sign out" (a shared lab computer): the report closes, and the
        // next one asks again, also after a reload.
        await teacher.getByRole('button', { name: 'Sign out' }).click();
        await until(async () => /Signed out of the class folder/.test(await teacher.textContent('#side-message')), 'signed out');
        assert.equal(await teacher.locator('#report-view').isVisible(), false);
        await teacher.reload();
        await waitForScreen(teacher, tool, title, 'the title screen');
        await teacher.click('#class-report');
        await teacher.getByLabel('User name').waitFor({ timeout: WAIT_MS });
        const storage = await teacher.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }));
        assert.ok(!storage.includes(server.teacher.password), 'no password kept by the page');
      }
    }],

    ...(kind === 'apache' ? [["the teacher's sign-in: checked once, kept on the server with no password, ended by signing out; no other key opens the folder", async () => {
      const read = (headers = {}) => fetch(server.folderUrl, { method: 'PROPFIND', headers: { Depth: '1', ...headers } });
      const none = await read();
      assert.equal(none.status, 401);
      assert.equal(challenge(none), '', 'no challenge, so no browser dialog');
      const wrong = await signIn(server, server.teacher.user, 'a guess');
      assert.equal(wrong.status, 401);
      assert.equal(challenge(await read(wrong.cookie ? { Cookie: wrong.cookie } : {})), '');
      assert.equal((await signIn(server, 'nobody', server.teacher.password)).status, 401);
      const { status, cookie } = await signIn(server);
      assert.equal(status, 200);
      assert.equal((await read({ Cookie: cookie })).status, 207);
      const sessions = readFileSync(join(server.root, 'srv/zafirek2/sessions/sessions.sqlite'), 'latin1');
      assert.ok(!sessions.includes(server.teacher.password) && !sessions.includes(encodeURIComponent(server.teacher.password).replaceAll('%20', '+')),
        'no password in the sessions table');
      // A forged key, the key altered by one character, another cookie name.
      const key = cookie.split('=')[1];
      const altered = key.slice(0, -1) + (key.endsWith('0') ? '1' : '0');
      for (const forged of ['zafirek2-teacher=00000000-0000-4000-8000-000000000000', `zafirek2-teacher=${altered}`, `session=${key}`]) {
        const response = await read({ Cookie: forged });
        assert.equal(response.status, 401, forged);
        assert.equal(challenge(response), '');
      }
      const out = await fetch(server.folderUrl + '.logout', { method: 'POST', headers: { Cookie: cookie } });
      assert.equal(out.status, 200);
      assert.equal((await read({ Cookie: cookie })).status, 401, 'the key is dead on the server once signed out');
      assert.equal((await read(teacherAuth)).status, 207, "another sign-in's key is not touched");
    }]] : []),

    ['an update dated 30 days back: the next load runs the new build; a wasm that does not come leaves no black page', async () => {
      const page = installed;
      const first = buildOf(server.site);
      const keptNames = () => page.evaluate(() => caches.keys());
      const update = (build, marker) => {
        makeNextBuild(server.site, build, marker);
        // As unzip leaves them: older than the files they replace.
        const old = new Date(Date.now() - 30 * 86400e3);
        for (const name of readdirSync(server.site)) utimesSync(join(server.site, name), old, old);
      };
      const second = [...first.build].reverse().join('');
      update(second, 'second');
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen of the new build');
      assert.deepEqual(await running(page), { html: 'second', build: second });
      const secondCache = buildOf(server.site).cache;
      await until(async () => (await keptNames()).join() === secondCache, 'the new build kept, the old one dropped');
      // The next update's wasm does not come: its worker keeps nothing, and
      // the page says what to do.
      const third = first.build.slice(8) + first.build.slice(0, 8);
      update(third, 'third');
      const wasm = join(server.site, 'zafirek2.wasm');
      renameSync(wasm, `${wasm}.away`);
      await page.reload();
      await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: WAIT_MS });
      assert.match(await page.textContent('#end-report'), /could not be loaded whole .*Reload the page when the network is back/);
      assert.deepEqual(await keptNames(), [secondCache], 'the kept files stay one build');
      renameSync(`${wasm}.away`, wasm);
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen once the wasm is there');
      assert.deepEqual(await running(page), { html: 'third', build: third });
    }],

    ['with no login only a new score file directly in the folder is taken; nothing else changes the disk', async () => {
      writeFileSync(join(server.scores, '!AEXIST.ZF2'), 'the lesson as it arrived\r\n');
      mkdirSync(join(server.scores, 'old'));
      const before = folderOnDisk();
      const small = 'x'.repeat(4000);
      const create = { 'If-None-Match': '*' };
      const refused = [
        ['PUT', '!AEXIST.ZF2', create, small],
        ['PUT', '!AEXIST.ZF2', {}, small],
        ['PUT', '!ANEW.ZF2', {}, small],
        ['PUT', '!ANEW.ZF2', { 'If-None-Match': '"x"' }, small],
        ['PUT', 'old/!ASUB.ZF2', create, small],
        ['PUT', 'old%2F!ASUB.ZF2', create, small],
        ['PUT', '!ANL.ZF2%0A', create, small],
        ['PUT', '!ACR.ZF2%0D', create, small],
        ['PUT', '!A%01B.ZF2', create, small],
        ['PUT', '!ABIG.ZF2', create, 'x'.repeat(16 * 1024 + 1)],
        ['PUT', 'NOTES.TXT', create, small],
        ['PUT', '!ALOW.zf2', create, small],
        ['PUT', '!A.ZF2.txt', create, small],
        ['PUT', '../zafirek2.html', create, small],
        ['PUT', '..%2F!AUP.ZF2', create, small],
        ['GET', '!AEXIST.ZF2', {}, undefined],
        ['HEAD', '!AEXIST.ZF2', {}, undefined],
        ['GET', '!AEXIST.ZF2', auth('teacher', 'a guess'), undefined],
        ['PROPFIND', '', { Depth: '1' }, undefined],
        ['OPTIONS', '', {}, undefined],
        ['DELETE', '!AEXIST.ZF2', {}, undefined],
        ['DELETE', '!AEXIST.ZF2', teacherAuth, undefined],
        ['GET', '!AEXIST.ZF2', { Cookie: 'zafirek2-teacher=00000000-0000-4000-8000-000000000000' }, undefined],
        ['GET', '.login', {}, undefined],
        ['PUT', '.login', create, small],
        ['POST', '.logout', {}, undefined],
        ['POST', '!AEXIST.ZF2', {}, small],
        ['PATCH', '!AEXIST.ZF2', {}, small],
        ['MKCOL', 'new/', {}, undefined],
        ['MOVE', '!AEXIST.ZF2', { Destination: server.folderUrl + '!AMOVED.ZF2' }, undefined],
        ['COPY', '!AEXIST.ZF2', { Destination: server.folderUrl + '!ACOPY.ZF2' }, undefined],
        ['PROPPATCH', '!AEXIST.ZF2', {}, '<?xml version="1.0"?><propertyupdate xmlns="DAV:"/>'],
        ['LOCK', '!AEXIST.ZF2', {}, undefined],
      ];
      for (const [method, name, headers, body] of refused) {
        const response = await fetch(server.folderUrl + name, { method, headers, body, redirect: 'manual' });
        assert.ok(response.status >= 400 && response.status < 500, `${method} ${name} ${JSON.stringify(headers)}: ${response.status}`);
        if (response.status === 401) assert.match(challenge(response), expectedChallenge, `${method} ${name}`);
      }
      assert.deepEqual(folderOnDisk(), before, 'the folder as it was');
      const taken = await fetch(server.folderUrl + '!ANEW.ZF2', { method: 'PUT', headers: create, body: small });
      assert.ok([201, 204].includes(taken.status), `a new file: ${taken.status}`);
      assert.equal(readFileSync(join(server.scores, '!ANEW.ZF2'), 'latin1'), small);
      const again = await fetch(server.folderUrl + '!ANEW.ZF2', { method: 'PUT', headers: create, body: 'forged' });
      assert.equal(again.status, 412, 'a second PUT of the name');
      assert.equal(readFileSync(join(server.scores, '!ANEW.ZF2'), 'latin1'), small);
      const read = await fetch(server.folderUrl + '!AEXIST.ZF2', { headers: teacherAuth });
      assert.equal(read.status, 200);
      assert.equal(read.headers.get('cache-control'), 'no-store');
      const listing = await fetch(server.folderUrl, { method: 'PROPFIND', headers: { Depth: '1', ...teacherAuth } });
      assert.equal(listing.status, 207);
    }],
  ]);
} finally {
  for (const browser of opened) await browser.close().catch(() => {});
  await server.stop();
}
