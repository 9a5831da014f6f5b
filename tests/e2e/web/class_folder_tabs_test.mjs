// Two tabs of the page at one station, each saving its own student at the
// same moment, twenty times over: no tab deletes or rewinds the other's
// files, in the browser or in the class folder.
import assert from 'node:assert/strict';
import { WAIT_MS, keptNames, launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { classFolderServer, requireServer } from './class_server.mjs';
import { browserRecords, fileNameOf, nextStudent, saveStudent, until } from './class_folder_lib.mjs';

requireServer('apache');
const opts = options();
const tool = opts['screen-text'];
const ROUNDS = 20;
const server = await classFolderServer(opts, 'class_folder_tabs');
const browser = await launch();
const tabs = [];
const letter = (i) => String.fromCharCode(65 + i);

try {
  await runChecks([
    ['two tabs of one station', async () => {
      for (let t = 0; t < 2; t++) {
        const page = await browser.context.newPage();
        await page.goto(server.pageUrl);
        await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen');
        tabs.push(page);
      }
    }],

    [`both save a different student at once, ${ROUNDS} times: every file is kept and reaches the folder`, async () => {
      const expected = [];
      for (let round = 0; round < ROUNDS; round++) {
        const students = [[`K${letter(round)}A`, 'OPA'], [`L${letter(round)}B`, 'OPB']];
        if (round > 0) await Promise.all(tabs.map((page) => nextStudent(page, tool)));
        const names = await Promise.all(tabs.map((page, t) => saveStudent(page, tool, ...students[t])));
        assert.deepEqual(names, students.map(([n, s]) => fileNameOf(n, s)));
        expected.push(...names);
        const kept = Object.keys((await browserRecords(tabs[0])).files).sort();
        assert.deepEqual(kept, [...expected].sort(), `kept after round ${round + 1}`);
      }
      const records = await browserRecords(tabs[1]);
      assert.deepEqual(Object.keys(records.files).sort(), [...expected].sort());
      await until(() => Object.keys(server.savedOnDisk()).length === expected.length, `all ${expected.length} files in the folder`);
      const onDisk = server.savedOnDisk();
      for (const name of expected) {
        assert.ok(onDisk[name] && onDisk[name].equals(records.files[name].bytes), `${name} byte for byte on the server`);
      }
      await until(async () => Object.keys((await browserRecords(tabs[0])).outbox).length === 0, 'nothing left to send');
      // Each tab lists them all, the other tab's included.
      for (const page of tabs) {
        await page.waitForFunction((n) => document.getElementById('kept-count').textContent.startsWith(`${n} `), expected.length, { timeout: WAIT_MS });
        assert.deepEqual(await keptNames(page), [...expected].sort());
      }
    }],
  ]);
} finally {
  await browser.close();
  await server.stop();
}
