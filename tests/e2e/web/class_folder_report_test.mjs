// The teacher's class report over the whole class folder: logged in, the
// page reads the folder with PROPFIND and GET and reports every student, as
// zafirek2-report does on the folder on the server's disk. The server's
// answers are outside input: a bad listing, one too large or a redirect to
// another origin gives a message, never a wrong report or a password sent.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WAIT_MS, launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { classFolderServer, requireServer } from './class_server.mjs';
import { nextStudent, saveStudent, signInOnPage, until } from './class_folder_lib.mjs';

requireServer('apache');
const opts = options();
const tool = opts['screen-text'];
const server = await classFolderServer(opts, 'class_folder_report');
const origin = new URL(server.base).origin;
const title = screenHas('PRESS S TO START THE LESSON');
const opened = [];
let teacher = null;
let expectedNames = [];

async function openPage(contextOptions = {}) {
  const browser = await launch({ contextOptions });
  opened.push(browser);
  const page = await browser.context.newPage();
  await page.goto(server.pageUrl);
  await waitForScreen(page, tool, title, 'the title screen');
  return page;
}

async function reportRows(page) {
  const frame = page.frameLocator('#report-frame');
  await frame.locator('#class tbody tr').first().waitFor({ timeout: WAIT_MS });
  return frame.locator('#class tbody tr').evaluateAll((rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

// The stored entries of a zip: { name: bytes }.
function unzip(bytes) {
  const files = {};
  let at = 0;
  while (bytes.readUInt32LE(at) === 0x04034b50) {
    const method = bytes.readUInt16LE(at + 8);
    const size = bytes.readUInt32LE(at + 18);
    const nameLength = bytes.readUInt16LE(at + 26);
    const extra = bytes.readUInt16LE(at + 28);
    assert.equal(method, 0, 'stored');
    const name = bytes.subarray(at + 30, at + 30 + nameLength).toString('utf8');
    const start = at + 30 + nameLength + extra;
    files[name] = bytes.subarray(start, start + size);
    at = start + size;
  }
  assert.equal(bytes.readUInt32LE(at), 0x02014b50, 'the central directory follows');
  return files;
}

function messageOf(page) {
  return page.waitForFunction(() => {
    const line = document.getElementById('side-message');
    return !line.hidden && !/^Reading/.test(line.textContent) && line.textContent;
  }, null, { timeout: WAIT_MS }).then((handle) => handle.jsonValue());
}

try {
  await runChecks([
    ['two stations save four students; the folder also holds what is not a score file', async () => {
      const stations = [await openPage(), await openPage()];
      const students = [[['AYŞE', 'OPA'], ['BORA', 'OPB']], [['CEM', 'OPA'], ['DUYGU', 'OPC']]];
      const names = await Promise.all(stations.map(async (page, s) => {
        const saved = [];
        for (const [i, [name, section]] of students[s].entries()) {
          if (i > 0) await nextStudent(page, tool);
          saved.push(await saveStudent(page, tool, name, section));
        }
        return saved;
      }));
      expectedNames = names.flat().sort();
      assert.deepEqual(expectedNames, ['!AAYSE.ZF2', '!ACEM.ZF2', '!BBORA.ZF2', '!CDUYGU.ZF2']);
      await until(() => Object.keys(server.savedOnDisk()).length === 4, 'four files in the folder');
      writeFileSync(join(server.scores, 'notes.txt'), 'not a score file\r\n');
      writeFileSync(join(server.scores, '!ZBAD.ZF2'), 'not a lesson\r\n');
      mkdirSync(join(server.scores, '!ZSUB.ZF2'));
      writeFileSync(join(server.scores, '!ZSUB.ZF2', '!ZIN.ZF2'), 'inside a subfolder\r\n');
    }],

    ["the teacher's report, logged in, lists every student as zafirek2-report does on the server's disk", async () => {
      // bypassCSP: the page's own checks of a redirect below, which the
      // server's Content-Security-Policy would otherwise stop first.
      teacher = await openPage({ bypassCSP: true });
      await signInOnPage(teacher, server.teacher);
      const rows = await reportRows(teacher);
      const csvDir = mkdtempSync(join(tmpdir(), 'zafirek-report-'));
      try {
        // It reports the two entries it cannot read, and writes the rest.
        const run = spawnSync(opts['report-tool'], ['--csv', join(csvDir, 'class'), server.scores], { encoding: 'utf8' });
        assert.match(run.stderr, /!ZBAD\.ZF2/);
        const lines = readFileSync(join(csvDir, 'class-students.csv'), 'utf8').replace(/^\uFEFF/, '').trim().split(/\r?\n/);
        const head = lines[0].split(',');
        const column = (name) => head.indexOf(name);
        const fromTool = lines.slice(1).map((line) => line.split(',')).map((cells) => [
          cells[column('name')], cells[column('section')], cells[column('score')], cells[column('file')].split('/').pop(),
        ]).sort((a, b) => (a[3] < b[3] ? -1 : 1));
        const fromPage = rows.map((cells) => [cells[0], cells[1], cells[5].split(' ')[0], cells[8]])
          .sort((a, b) => (a[3] < b[3] ? -1 : 1));
        assert.deepEqual(fromPage, fromTool);
        assert.deepEqual(fromPage.map((row) => row[3].replace(/~.*\.ZF2$/, '.ZF2')), expectedNames);
        assert.deepEqual(fromPage.map((row) => row[0]), ['AYŞE', 'CEM', 'BORA', 'DUYGU']);
      } finally {
        rmSync(csvDir, { recursive: true, force: true });
      }
      assert.match(await teacher.textContent('#report-note'), /^The class folder: 5 score files\./);
    }],

    ['"Download all" gives the folder\'s score files as one zip, byte for byte, each lesson under its score file\'s name', async () => {
      const [file] = await Promise.all([teacher.waitForEvent('download'), teacher.click('#report-zip')]);
      assert.match(file.suggestedFilename(), /^zafirek2-class-folder-\d{4}-\d\d-\d\d\.zip$/);
      const entries = unzip(readFileSync(await file.path()));
      const onDisk = { ...server.filesOnDisk(), ...server.savedOnDisk() };
      assert.deepEqual(Object.keys(entries).sort(), [...expectedNames, '!ZBAD.ZF2'].sort());
      for (const [name, bytes] of Object.entries(entries)) assert.ok(bytes.equals(onDisk[name]), name);
      await teacher.click('#report-close');
      const [again] = await Promise.all([teacher.waitForEvent('download'), teacher.click('#download-all')]);
      assert.deepEqual(Object.keys(unzip(readFileSync(await again.path()))).sort(), Object.keys(entries).sort());
    }],

    ['a listing is read as XML: what lies outside the folder or is no score file is left out', async () => {
      const folder = server.folderUrl;
      const path = new URL(folder).pathname;
      const listing = (hrefs) => '<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">' +
        hrefs.map((h) => `<D:response><D:href>${h}</D:href><D:propstat><D:prop><D:resourcetype/></D:prop></D:propstat></D:response>`).join('') +
        '</D:multistatus>';
      const cases = [
        ['names inside the folder, encoded or not', listing([path, `${path}%21AAYSE.ZF2`, `${folder}!BBORA.ZF2`, '!CCEM.ZF2']), ['!AAYSE.ZF2', '!BBORA.ZF2', '!CCEM.ZF2']],
        ['another origin, a parent, a subfolder, an encoded slash', listing([
          'http://elsewhere.invalid' + path + '!AX.ZF2', path.replace(/[^/]+\/$/, '') + '!AY.ZF2', `${path}sub/!AZ.ZF2`,
          `${path}..%2F!AW.ZF2`, `${path}%2E%2E/!AV.ZF2`, `${path}!AQ.ZF2?x=1`]), []],
        ['names that are not score files', listing([`${path}notes.txt`, `${path}AYSE.ZF2`, `${path}!A.ZF2.exe`, `${path}%21A%0AB.ZF2`]), []],
        ['a collection, and the same file twice', '<?xml version="1.0"?><multistatus xmlns="DAV:">' +
          `<response><href>${path}!ADIR.ZF2/</href></response>` +
          `<response><href>${path}!ADIR2.ZF2</href><propstat><prop><resourcetype><collection/></resourcetype></prop></propstat></response>` +
          `<response><href>${path}!AONE.ZF2</href></response><response><href>${path}%21AONE.ZF2</href></response></multistatus>`, ['!AONE.ZF2']],
        ['not XML', '<D:multistatus xmlns:D="DAV:"><D:response>', 'error'],
        ['XML but no WebDAV answer', '<?xml version="1.0"?><html><body>Log in</body></html>', 'error'],
        ['an entity may not reach outside', '<?xml version="1.0"?><!DOCTYPE m [<!ENTITY e SYSTEM "file:///etc/passwd">]>' +
          `<multistatus xmlns="DAV:"><response><href>${path}&e;!AE.ZF2</href></response></multistatus>`, 'any'],
      ];
      for (const [what, xml, expected] of cases) {
        const result = await teacher.evaluate(([text, url]) => {
          try {
            return ZafirekPage.test.parseListing(text, url).map((file) => file.name);
          } catch (error) {
            return 'error';
          }
        }, [xml, folder]);
        if (expected === 'any') assert.ok(result === 'error' || result.length === 0 || !JSON.stringify(result).includes('root'), what);
        else assert.deepEqual(result, expected, what);
      }
    }],

    ['a listing too large is refused with a message', async () => {
      await teacher.route(server.folderUrl, (route) => {
        if (route.request().method() !== 'PROPFIND') return route.continue();
        return route.fulfill({ status: 207, contentType: 'application/xml', body: '<?xml version="1.0"?><multistatus xmlns="DAV:">' + ' '.repeat(3 * 1024 * 1024) + '</multistatus>' });
      });
      await teacher.click('#class-report');
      assert.match(await messageOf(teacher), /listing is too large/);
      await teacher.unroute(server.folderUrl);
    }],

    ['a redirect to another origin is not followed with the login, and not used', async () => {
      const seen = [];
      const elsewhere = createServer((request, response) => {
        seen.push({ method: request.method, authorization: request.headers.authorization || null, cookie: request.headers.cookie || null });
        response.setHeader('Access-Control-Allow-Origin', origin);
        response.setHeader('Access-Control-Allow-Methods', 'PROPFIND, GET');
        response.setHeader('Access-Control-Allow-Headers', 'Depth, Content-Type');
        if (request.method === 'OPTIONS') {
          response.writeHead(204);
          response.end();
          return;
        }
        response.writeHead(207, { 'Content-Type': 'application/xml' });
        response.end('<?xml version="1.0"?><multistatus xmlns="DAV:"><response><href>/scores/!AEVIL.ZF2</href></response></multistatus>');
      });
      await new Promise((resolve) => elsewhere.listen(0, 'localhost', resolve));
      const target = `http://localhost:${elsewhere.address().port}/scores/`;
      try {
        await teacher.route(server.folderUrl, (route) => {
          if (route.request().method() !== 'PROPFIND') return route.continue();
          return route.fulfill({ status: 307, headers: { Location: target } });
        });
        await teacher.click('#class-report');
        const message = await messageOf(teacher);
        assert.ok(seen.some((r) => r.method === 'PROPFIND'), `the redirect was tried: ${JSON.stringify(seen)}`);
        assert.deepEqual(seen.filter((r) => r.authorization || r.cookie), [], 'no login sent to the other origin');
        assert.match(message, /elsewhere .*not followed/);
        assert.equal(await teacher.locator('#report-view').isVisible(), false, 'no report from elsewhere');
      } finally {
        await teacher.unroute(server.folderUrl);
        await new Promise((resolve) => elsewhere.close(resolve));
      }
    }],
  ]);
} finally {
  for (const browser of opened) await browser.close().catch(() => {});
  await server.stop();
}
