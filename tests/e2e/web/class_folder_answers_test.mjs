// The class folder's answers a station must not take for "stored": a server
// that stores a PUT after the page gave up on it, one that answers 200 with
// an HTML page (a captive portal), one that asks for a login. Stand-in
// servers beside the page: nothing is replaced, nothing counts as arrived
// that the server did not take with 201 or 204, and no login is ever sent.
// And reads that never end: a listing or a file that trickles is given up
// at the time limit, named, and the report covers the rest; a settings file
// too large is named in the status.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WAIT_MS, launch, options, runChecks, screenHas, serve, waitForScreen } from './lib.mjs';
import { browserRecords, saveStudent, until, waitStatus } from './class_folder_lib.mjs';

const opts = options();
const tool = opts['screen-text'];
const settingsDir = mkdtempSync(join(tmpdir(), 'zafirek-answers-'));
writeFileSync(join(settingsDir, 'zafirek2-settings.json'), '{"classFolder": "scores/"}');
const stored = new Map();   // the stand-in's folder: name -> bytes
const seen = [];            // every PUT: { name, authorization }
let answer = 'store';       // how the stand-in answers the next PUT
let trickle = '';           // the read that trickles: 'listing' or a file's name

function body(request) {
  return new Promise((resolve) => {
    const parts = [];
    request.on('data', (part) => parts.push(part));
    request.on('end', () => resolve(Buffer.concat(parts)));
  });
}

const server = await serve([settingsDir, opts['page-dir']], (request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (!path.startsWith('/scores/')) return false;
  const name = path.slice('/scores/'.length);
  if (request.method === 'PROPFIND' || request.method === 'GET') {
    const text = request.method === 'GET' ? stored.get(name) : '<?xml version="1.0"?><multistatus xmlns="DAV:">' +
      [...stored.keys()].map((file) => `<response><href>/scores/${encodeURIComponent(file)}</href></response>`).join('') + '</multistatus>';
    response.writeHead(request.method === 'GET' ? 200 : 207, { 'Content-Type': request.method === 'GET' ? 'application/octet-stream' : 'application/xml' });
    if (trickle === (request.method === 'GET' ? name : 'listing')) {
      // A byte a second, for ever.
      const timer = setInterval(() => response.write(' '), 1000);
      response.on('close', () => clearInterval(timer));
    } else {
      response.end(text);
    }
    return true;
  }
  seen.push({ name, authorization: request.headers.authorization || null });
  body(request).then((bytes) => {
    if (answer === 'late') {
      // No answer: the page gives up on it; the file lands just after.
      response.socket.destroy();
      setTimeout(() => { if (!stored.has(name)) stored.set(name, bytes); }, 100);
    } else if (answer === 'portal') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>Welcome</title><p>Please log in to use the network.</p>');
    } else if (answer === 'login') {
      response.writeHead(401, { 'WWW-Authenticate': 'Basic realm="class folder"', 'Content-Type': 'text/html' });
      response.end('<p>Login</p>');
    } else if (request.headers['if-none-match'] !== '*') {
      response.writeHead(403);
      response.end();
    } else if (stored.has(name)) {
      response.writeHead(412);
      response.end();
    } else {
      stored.set(name, bytes);
      response.writeHead(201);
      response.end();
    }
  });
  return true;
});
const origin = new URL(server.url).origin;
// A login at hand for the browser: it must never be sent to the folder.
const browser = await launch({ contextOptions: { serviceWorkers: 'block', httpCredentials: { username: 'teacher', password: 'secret', origin } } });
const page = await browser.context.newPage();
const title = screenHas('PRESS S TO START THE LESSON');

async function freshStudent(name) {
  await page.goto(server.url + 'zafirek2.html');
  await waitForScreen(page, tool, title, 'the title screen');
  return saveStudent(page, tool, name, 'OPA');
}

const savesOf = (file) => [...stored.keys()].filter((name) => name.startsWith(file.replace(/\.ZF2$/, '~'))).sort();

try {
  await runChecks([
    ['a PUT stored after the page gave up: not arrived then; sent again under the next number, nothing replaced', async () => {
      answer = 'late';
      const name = await freshStudent('LATE');
      await waitStatus(page, 'waiting', 'waiting');
      const kept = (await browserRecords(page)).files[name];
      assert.equal(kept.sent, false, 'marked arrived without an answer');
      answer = 'store';
      await waitStatus(page, 'sent', 'sent once the server answers');
      const saves = savesOf(name);
      assert.equal(saves.length, 2, `the folder holds ${saves}`);
      assert.match(saves[0], /^!ALATE~[A-Z2-7]{8}~[A-Z2-7]{6}~001\.ZF2$/);
      assert.equal(saves[1], saves[0].replace('~001.', '~002.'));
      for (const save of saves) assert.ok(stored.get(save).equals(kept.bytes), `${save} holds the lesson's bytes`);
      const records = await browserRecords(page);
      assert.equal(records.files[name].storedAs, saves[1]);
      assert.deepEqual(records.outbox, {});
    }],

    ['200 with a web page: waiting, the status says why, and "Remove the files sent" leaves it', async () => {
      answer = 'portal';
      const name = await freshStudent('PORTAL');
      const status = await waitStatus(page, 'refused', 'not stored');
      assert.match(status.text, new RegExp(`^${name.replace(/[!.]/g, '\\$&')} waits to be sent to the class folder: the server answered HTTP 200 with a web page`));
      const records = await browserRecords(page);
      assert.equal(records.files[name].sent, false);
      assert.ok(records.outbox[name], 'still queued');
      assert.equal(await page.locator('#remove-sent').isHidden(), true, 'offered to remove a file that never arrived');
      assert.deepEqual(savesOf(name), []);
    }],

    ['401 with a Basic challenge: "login needed" in the status, no login sent, no dialog over the lesson', async () => {
      answer = 'login';
      const before = seen.length;
      const name = await freshStudent('LOGIN');
      const status = await waitStatus(page, 'login', 'a login asked');
      assert.match(status.text, /login needed/);
      assert.equal((await browserRecords(page)).files[name].sent, false);
      const puts = seen.slice(before);
      assert.ok(puts.length > 0);
      assert.deepEqual(puts.filter((put) => put.authorization), [], 'a login went with a PUT');
      // The lesson still takes its keys: no dialog in front of it.
      await page.keyboard.press('3');
      await page.keyboard.press('Enter');
      await waitForScreen(page, tool, title, 'the title screen');
      answer = 'store';
      await page.evaluate(() => ZafirekPage.test.send());
      await until(() => savesOf(name).length === 1, `${name} stored once the folder takes it`);
    }],

    ['a file that trickles is given up at the time limit and named; the report covers the rest', async () => {
      await page.evaluate(() => ZafirekPage.test.setRequestTimeLimit(2000));
      trickle = savesOf('!ALATE.ZF2')[1];
      await page.click('#class-report');
      const rows = page.frameLocator('#report-frame').locator('#class tbody tr');
      await rows.first().waitFor({ timeout: WAIT_MS });
      assert.equal(await rows.count(), stored.size - 1);
      assert.match(await page.textContent('#report-note'), new RegExp(`Not read: ${trickle.replace(/[!.]/g, '\\$&')}: .* was not read within 2 s`));
      await page.click('#report-close');
    }],

    ['a listing that trickles is given up at the time limit, and the teacher is told', async () => {
      trickle = 'listing';
      await page.click('#class-report');
      await page.waitForFunction(() => /within/.test(document.getElementById('side-message').textContent), null, { timeout: WAIT_MS });
      assert.equal(await page.textContent('#side-message'), "The class folder's listing was not read within 2 s");
      trickle = '';
    }],

    ['a settings file too large is named in the status, and no folder is used', async () => {
      writeFileSync(join(settingsDir, 'zafirek2-settings.json'), `{"classFolder": "scores/", "note": "${'x'.repeat(20000)}"}`);
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen');
      const status = await waitStatus(page, 'settings', 'the settings file named');
      assert.match(status.text, /^zafirek2-settings\.json is too large \([^)]*bytes\): no class folder is used\.$/);
      writeFileSync(join(settingsDir, 'zafirek2-settings.json'), '{"classFolder": "scores/"}');
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
  rmSync(settingsDir, { recursive: true, force: true });
}
