// Browser stations of a lab and their class folder on a real Apache with the
// shipped example configuration: every save reaches the folder byte for
// byte, a server that is down or refuses costs no file, and the station
// cannot read the folder.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { WAIT_MS, launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { classFolderServer, requireServer } from './class_server.mjs';
import {
  browserRecords, fileNameOf, folderStatus, nextStudent, saveAgain, saveStudent, until, waitStatus,
} from './class_folder_lib.mjs';

requireServer('apache');
const opts = options();
const tool = opts['screen-text'];
const server = await classFolderServer(opts, 'class_folder');
const title = screenHas('PRESS S TO START THE LESSON');
const stations = [];
const leftProfiles = [];  // profiles reopened by hand, removed at the end

// A headless browser cannot show the login prompt: a student's guess is
// tried once, refused, and then the prompt is dismissed.
const dismissLogin = { httpCredentials: { username: 'student', password: 'a guess', origin: new URL(server.base).origin } };

async function openStation(profile = null) {
  // Routes stand in for a broken settings file; they cannot see what a service worker fetches.
  const browser = await launch({ userDataDir: profile, contextOptions: { ...dismissLogin, serviceWorkers: 'block' } });
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    // Records that the page asks the browser to keep its storage.
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => {
      window.persistAsked = true;
      return persist();
    };
  });
  await page.goto(server.pageUrl);
  await waitForScreen(page, tool, title, 'the title screen');
  await page.waitForFunction(() => window.persistAsked === true, null, { timeout: WAIT_MS });
  return { browser, page };
}

// The file is on the server's disk with exactly the bytes the browser keeps.
async function arrives(page, name) {
  const kept = (await browserRecords(page)).files[name];
  assert.ok(kept, `${name} is not kept in the browser`);
  await until(() => {
    const onDisk = server.savedOnDisk()[name];
    return onDisk && onDisk.equals(kept.bytes);
  }, `${name} on the server's disk`);
  return kept.bytes;
}

try {
  await runChecks([
    ['three stations each save: the server holds byte for byte the file kept in each browser', async () => {
      const students = [['AYSE', 'OPA'], ['BORA', 'OPB'], ['CEM', 'OPC']];
      for (let i = 0; i < 3; i++) stations.push(await openStation());
      const names = await Promise.all(stations.map(({ page }, i) => saveStudent(page, tool, ...students[i])));
      assert.deepEqual(names, students.map(([n, s]) => fileNameOf(n, s)));
      for (let i = 0; i < 3; i++) {
        const { page } = stations[i];
        const bytes = await arrives(page, names[i]);
        assert.equal(bytes.toString('latin1').split('\r\n').length, 103, 'CR LF lines');
        const status = await waitStatus(page, 'sent', 'sent');
        assert.equal(status.text, `${names[i]} has reached the class folder.`);
        assert.deepEqual((await browserRecords(page)).outbox, {}, 'nothing left to send');
        assert.equal(await page.evaluate(() => ZafirekPage.test.retryScheduled()), false, 'no timer while nothing waits');
      }
      assert.deepEqual(Object.keys(server.savedOnDisk()).sort(), [...names].sort());
    }],

    ['namesakes at two stations, and a second save with "4": the folder keeps every lesson, none replaced', async () => {
      const [first, second] = [stations[0].page, stations[1].page];
      await Promise.all([nextStudent(first, tool), nextStudent(second, tool)]);
      const names = await Promise.all([saveStudent(first, tool, 'MEHMET', 'OPA'), saveStudent(second, tool, 'MEHMETCA', 'OPA')]);
      assert.deepEqual(names, ['!AMEHME.ZF2', '!AMEHME.ZF2'], 'one name on both stations');
      const firstSave = (await browserRecords(first)).files['!AMEHME.ZF2'].bytes;
      await saveAgain(first, tool);
      const [again, other] = [(await browserRecords(first)).files['!AMEHME.ZF2'], (await browserRecords(second)).files['!AMEHME.ZF2']];
      await waitStatus(first, 'sent', 'sent');
      const saves = () => Object.entries(server.filesOnDisk()).filter(([name]) => name.startsWith('!AMEHME~'))
        .map(([name, bytes]) => ({ parts: name.split('~'), bytes }));
      await until(() => saves().length === 3, 'three saves of !AMEHME.ZF2 on the server');
      const [a, b] = [saves().filter((s) => s.bytes.equals(firstSave) || s.bytes.equals(again.bytes)), saves().filter((s) => s.bytes.equals(other.bytes))];
      assert.equal(b.length, 1, "the second station's lesson");
      assert.deepEqual(a.map((s) => s.parts[3]).sort(), ['001.ZF2', '002.ZF2'], 'the first lesson saved twice');
      assert.equal(new Set(a.map((s) => s.parts.slice(1, 3).join('~'))).size, 1, 'one station and lesson for both saves');
      assert.notEqual(a[0].parts[1], b[0].parts[1], 'the stations differ');
      assert.ok(a.find((s) => s.parts[3] === '002.ZF2').bytes.equals(again.bytes), 'the later save is 002');
      assert.ok(a.find((s) => s.parts[3] === '001.ZF2').bytes.equals(firstSave), 'the first save stays as it was');
      assert.notEqual(firstSave.toString('latin1'), again.bytes.toString('latin1'), 'the second save holds the name twice');
      // The station keeps its own file under its own name, the last save's bytes.
      assert.deepEqual(Object.keys((await browserRecords(first)).files).filter((n) => n.startsWith('!AMEHME')), ['!AMEHME.ZF2']);
      // A new lesson of the same student at the same station is a lesson of its own.
      await nextStudent(first, tool);
      await saveStudent(first, tool, 'MEHMET', 'OPA');
      await until(() => saves().length === 4, 'the new lesson beside the others');
      assert.equal(new Set(saves().map((s) => s.parts.slice(1, 3).join('~'))).size, 3, 'three lessons');
    }],

    ['the server stopped during a save: waiting and kept; started again: the file arrives without a reload', async () => {
      const { page } = stations[0];
      await nextStudent(page, tool);
      let held = null;
      const heldPut = new Promise((resolve) => {
        page.route('**/scores/**', (route) => {
          if (route.request().method() !== 'PUT') return route.continue();
          held = route;
          resolve();
        });
      });
      const saving = saveStudent(page, tool, 'DENIZ', 'OPA');
      await heldPut;                     // the PUT is on its way ...
      await server.stop();               // ... when the server goes
      await held.continue();
      await page.unroute('**/scores/**');
      const name = await saving;
      assert.equal(name, '!ADENIZ.ZF2');
      const status = await waitStatus(page, 'waiting', 'waiting');
      assert.equal(status.text, `${name} waits to be sent to the class folder: the server cannot be reached. It is kept in this browser.`);
      const records = await browserRecords(page);
      assert.ok(records.files[name] && records.outbox[name], 'kept and queued');
      assert.ok(records.outbox[name].bytes.equals(records.files[name].bytes));
      assert.equal(await page.evaluate(() => ZafirekPage.test.retryScheduled()), true, 'a retry is due');
      await server.start();
      await arrives(page, name);
      await waitStatus(page, 'sent', 'sent once the server is back');
      assert.deepEqual((await browserRecords(page)).outbox, {});
      assert.equal(await page.evaluate(() => ZafirekPage.test.retryScheduled()), false, 'no timer once all is sent');
    }],

    ['offline: the file waits without a timer and goes when the network is back', async () => {
      const { browser, page } = stations[1];
      await nextStudent(page, tool);
      await browser.context.setOffline(true);
      const name = await saveStudent(page, tool, 'EDA', 'OPB');
      const status = await waitStatus(page, 'waiting', 'waiting');
      assert.match(status.text, /this computer is offline/);
      assert.equal(await page.evaluate(() => ZafirekPage.test.retryScheduled()), false, 'the online event, not a timer, sends');
      await browser.context.setOffline(false);
      await arrives(page, name);
      await waitStatus(page, 'sent', 'sent when back online');
    }],

    ['second run: the server down and the browser closed; the file arrives only once the page is opened again', async () => {
      const station = stations[1];
      await nextStudent(station.page, tool);
      await server.stop();
      const name = await saveStudent(station.page, tool, 'FIRAT', 'OPB');
      await waitStatus(station.page, 'waiting', 'waiting');
      const profile = station.browser.profile;
      await station.page.close();
      await station.browser.context.close();
      await server.start();
      assert.equal(server.savedOnDisk()[name], undefined, 'nothing can send while the page is closed');
      const again = await openStation(profile);
      stations[1] = again;
      leftProfiles.push(profile);
      await arrives(again.page, name);
      await waitStatus(again.page, 'sent', 'sent after the page was opened again');
      assert.deepEqual((await browserRecords(again.page)).outbox, {});
    }],

    ['the settings file out of reach at a load: the folder of the last visit still takes the saves', async () => {
      const { page } = stations[0];
      await page.route('**/zafirek2-settings.json', (route) => route.abort());
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen');
      const name = await saveStudent(page, tool, 'JALE', 'OPA');
      await arrives(page, name);
      await waitStatus(page, 'sent', 'sent');
      await page.unroute('**/zafirek2-settings.json');
    }],

    ['a settings file that names no usable folder: the page says so and keeps the files as before', async () => {
      const { page } = stations[0];
      const base = server.pageUrl;
      const cases = [
        ['{"classFolder": "scores/"}', { url: server.folderUrl }],
        ['{"classFolder": "scores"}', { url: server.folderUrl }],
        ['{"classFolder": "https://dav.example.org/lab 1/?x#y"}', { url: 'https://dav.example.org/lab%201/' }],
        ['{}', { url: null }],
        ['{"classFolder": ""}', { url: null }],
        ['{"classFolder": 5}', { problem: 'classFolder in zafirek2-settings.json is not text: no class folder is used.' }],
        ['{"classFolder": "javascript:alert(1)"}', { problem: 'classFolder in zafirek2-settings.json must be an http or https URL.' }],
        ['{"classFolder": "https://teacher:secret@dav.example.org/"}', { problem: 'classFolder in zafirek2-settings.json must not hold a user name or password.' }],
        ['{"classFolder": "scores/"', { problem: 'zafirek2-settings.json is not valid JSON: no class folder is used.' }],
      ];
      for (const [text, expected] of cases) {
        assert.deepEqual(await page.evaluate(([t, b]) => ZafirekPage.test.folderFromSettings(t, b), [text, base]), expected, text);
      }
      await page.route('**/zafirek2-settings.json', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"classFolder": ' }));
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen');
      const status = await waitStatus(page, 'settings', 'the settings problem');
      assert.equal(status.text, 'zafirek2-settings.json is not valid JSON: no class folder is used.');
      const name = await saveStudent(page, tool, 'KAAN', 'OPA');
      const records = await browserRecords(page);
      assert.ok(records.files[name], 'kept');
      assert.equal(records.outbox[name], undefined, 'not queued');
      await page.unroute('**/zafirek2-settings.json');
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen');
      await waitStatus(page, 'ready', 'the class folder in use again');
    }],

    ['a station reading the folder is refused: the page asks for the teacher\'s sign-in, says a login is needed and keeps its files', async () => {
      const { page } = stations[2];
      const before = await browserRecords(page);
      await page.click('#class-report');
      // The page's own form (no browser dialog); the student leaves it.
      await page.getByRole('dialog', { name: 'Sign in to the class folder' }).waitFor({ timeout: WAIT_MS });
      await page.getByLabel('User name').press('Escape');
      await page.waitForFunction(() => /login/.test(document.getElementById('side-message').textContent), null, { timeout: WAIT_MS });
      assert.equal(await page.textContent('#side-message'),
        "The class folder asks for the teacher's login (HTTP 401 Unauthorized): the list of files was not read.");
      assert.equal(await page.locator('#report-view').count(), 0, 'no report');
      await page.click('#download-all');
      await page.getByRole('button', { name: 'Back to the lesson' }).click();
      await page.waitForFunction(() => /Reading/.test(document.getElementById('side-message').textContent) === false, null, { timeout: WAIT_MS });
      assert.match(await page.textContent('#side-message'), /login \(HTTP 401 Unauthorized\)/);
      // Straight requests from the page fare no better.
      const statuses = await page.evaluate(async (folder) => [
        (await fetch(folder + '!ACEM.ZF2')).status,
        (await fetch(folder, { method: 'PROPFIND', headers: { Depth: '1' } })).status,
      ], server.folderUrl);
      assert.deepEqual(statuses, [401, 401]);
      assert.deepEqual(await browserRecords(page), before, 'the files are as they were');
    }],

    ['a station writing another name is refused: the page says so, keeps the file and sends it at the next save', async () => {
      const { page } = stations[2];
      await nextStudent(page, tool);
      // The station's PUT goes to a name outside the rules.
      await page.route('**/scores/**', (route) => {
        const request = route.request();
        if (request.method() !== 'PUT') return route.continue();
        return route.continue({ url: server.folderUrl + 'GUL.TXT' });
      });
      const name = await saveStudent(page, tool, 'GUL', 'OPC');
      const status = await waitStatus(page, 'refused', 'refused');
      assert.equal(status.text, `${name} was refused by the class folder (HTTP 403 Forbidden). It is kept in this browser.`);
      const records = await browserRecords(page);
      assert.ok(records.files[name] && records.outbox[name], 'kept and still queued');
      assert.equal(server.filesOnDisk()['GUL.TXT'], undefined);
      await page.unroute('**/scores/**');
      await nextStudent(page, tool);
      const next = await saveStudent(page, tool, 'HALE', 'OPC');
      await arrives(page, name);
      await arrives(page, next);
      await waitStatus(page, 'sent', 'sent');
      assert.deepEqual((await browserRecords(page)).outbox, {});
    }],

    ['the teacher removes from the station the files that reached the folder, and only those', async () => {
      const { page } = stations[2];
      await nextStudent(page, tool);
      await page.route('**/scores/**', (route) => (route.request().method() === 'PUT' ? route.abort() : route.continue()));
      const waiting = await saveStudent(page, tool, 'IPEK', 'OPC');
      await waitStatus(page, 'waiting', 'waiting');
      await page.click('#kept-count');
      page.once('dialog', (dialog) => dialog.accept());
      await page.click('#remove-sent');
      await page.waitForFunction(() => document.querySelectorAll('#score-list li').length === 1, null, { timeout: WAIT_MS });
      const records = await browserRecords(page);
      assert.deepEqual(Object.keys(records.files), [waiting]);
      assert.deepEqual(Object.keys(records.outbox), [waiting]);
      assert.ok(server.savedOnDisk()['!CCEM.ZF2'], 'the folder keeps its copy');
      await page.unroute('**/scores/**');
      await page.evaluate(() => ZafirekPage.test.send());
      await arrives(page, waiting);
    }],

    ['the kept files are folded to a count and the panel never covers the screen from 1024 x 768 up', async () => {
      const { page } = stations[0];
      await page.reload();
      await waitForScreen(page, tool, title, 'the title screen');
      // A full day of a lab: 30 students' files more on this station.
      const earlier = Object.keys((await browserRecords(page)).files).length;
      await page.evaluate(async () => {
        for (let i = 0; i < 30; i++) await ZafirekPage.test.save(`!A${String(i).padStart(2, '0')}XYZ.ZF2`, new Uint8Array([65, 13, 10]), false);
        await ZafirekPage.test.refresh();
      });
      assert.equal(await page.textContent('#kept-count'), `${earlier + 30} score files kept in this browser`);
      assert.equal(await page.locator('#score-list').isVisible(), false, 'folded: no names shown');
      const overlap = () => page.evaluate(() => {
        const a = document.getElementById('screen').getBoundingClientRect();
        const shown = [...document.querySelectorAll('#side, #side *')].filter((e) => e.getClientRects().length);
        const side = document.getElementById('side').getBoundingClientRect();
        const hit = (b) => b.width > 0 && b.height > 0 && b.left < a.right && b.right > a.left && b.top < a.bottom && b.bottom > a.top;
        // What shows is what lies inside the panel's box (it scrolls); the box must miss the screen.
        return { side: hit(side) ? [side.left, side.top, side.right, side.bottom] : null, fits: shown.length > 0 && side.width > 0 };
      });
      for (const [width, height] of [[1024, 768], [1280, 1024], [1280, 800], [1366, 768], [1440, 900], [1920, 1080], [2560, 1440], [1024, 1366]]) {
        await page.setViewportSize({ width, height });
        for (const open of [false, true]) {
          await page.evaluate((o) => { document.getElementById('kept').open = o; }, open);
          const result = await until(async () => {
            const r = await overlap();
            return r.side === null ? r : null;
          }, `the panel clear of the screen at ${width} x ${height}${open ? ', list open' : ''}`, 5000).catch(async () => overlap());
          assert.equal(result.side, null, `panel over the screen at ${width} x ${height}${open ? ' (open)' : ''}: ${result.side}`);
          assert.ok(result.fits, 'the panel shows');
        }
        await page.evaluate(() => { document.getElementById('kept').open = false; });
      }
      await page.setViewportSize({ width: 1000, height: 700 });
    }],
  ]);
} finally {
  for (const { browser } of stations) await browser.close().catch(() => {});
  await server.stop();
  const { rmSync } = await import('node:fs');
  for (const profile of leftProfiles) rmSync(profile, { recursive: true, force: true });
}
