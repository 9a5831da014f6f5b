// Every way out of the page keeps the lesson so far: the tab closed, a
// reload, a navigation away, the tab hidden and then dropped by the browser.
// The next visit finds the file a stop would have saved at that moment, byte
// for byte, and it reaches the class folder on a real Apache. Tabs here are
// real tabs (lifecycle.mjs), hidden by another tab in front of them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { lessonClock, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { classFolderServer, requireServer } from './class_server.mjs';
import { browserRecords, teacherMenu, until } from './class_folder_lib.mjs';
import { launchPiped } from './lifecycle.mjs';
import { walkSteps } from './steps.mjs';

requireServer('apache');
const opts = options();
const tool = opts['screen-text'];
const verbs = execFileSync(opts['verb-table']).toString().trim().split('\n').map((line) => JSON.parse(line));
const server = await classFolderServer(opts, 'keep');
const STUDENT = { name: 'B12', section: 'OPA', speed: '3' };
const FILE = '!AB12.ZF2';
// Every tab's wall clock stands still, so that two files of the same answers are equal.
const CLOCK = `(${lessonClock})(${JSON.stringify([1, Date.UTC(2026, 8, 14, 9, 30, 0)])});`;
const pronunciation = (rows) => rows[5].startsWith('PRONUNCIATION') && rows[18].includes('XXXXX');

// A lesson in a fresh browser with word 1's spelling answered right; it waits
// on the pronunciation question, where nothing changes until a key.
async function answeredLesson() {
  const browser = await launchPiped();
  const tab = await browser.openTab(server.pageUrl, CLOCK);
  await walkSteps(tab, tool, 'title', 'question', STUDENT, tab.keys);
  await waitForScreen(tab, tool, (rows) => rows[18].includes('XXXXX'), 'the running cursor');
  await tab.waitFor((wanted) => window.cursorWatch.position === wanted, verbs[0].spelling, 'the cursor on the right form');
  await tab.keys.type(' ');
  await waitForScreen(tab, tool, pronunciation, 'the pronunciation question');
  return { browser, tab };
}

// What the stop saves at that point of the same lesson, in a browser of its own.
async function stoppedFile() {
  const { browser, tab } = await answeredLesson();
  try {
    await tab.keys.f10();
    await waitForScreen(tab, tool, teacherMenu, "the teacher's menu");
    return await until(async () => (await browserRecords(tab)).files[FILE]?.bytes, 'the stop screen save');
  } finally {
    await browser.close();
  }
}

// The next visit finds the kept file with `expected` bytes, and the class folder gets it.
async function keptAndSent(tab, expected) {
  const kept = await until(async () => (await browserRecords(tab)).files[FILE]?.bytes, `${FILE} kept`);
  assert.ok(kept.equals(expected), `kept:\n${kept.toString('latin1')}\nexpected:\n${expected.toString('latin1')}`);
  await until(() => Object.values(server.filesOnDisk()).some((bytes) => bytes.equals(expected)), `${FILE} in the class folder`);
}

const clearFolder = async () => {
  const { rmSync } = await import('node:fs');
  for (const name of Object.keys(server.filesOnDisk())) rmSync(`${server.scores}/${name}`);
};

let expected = null;
const WAYS_OUT = [
  ['the tab closed (no prompt)', async (browser, tab) => {
    await browser.send('Target.closeTarget', { targetId: tab.targetId });
    return browser.openTab(server.pageUrl, CLOCK);
  }],
  ['a reload', async (browser, tab) => {
    await tab.reload();
    return tab;
  }],
  ['a navigation away and back', async (browser, tab) => {
    await tab.goto(server.base + 'zafirek2-settings.json');
    await tab.goto(server.pageUrl);
    return tab;
  }],
  ['the tab hidden, then dropped by the browser', async (browser, tab) => {
    // A tab of the same site in front, from which the store can be read.
    const front = await browser.openTab(server.base + 'zafirek2-settings.json');
    assert.equal(await tab.evaluate(() => document.visibilityState), 'hidden');
    // Kept while the tab still lives, hidden; the drop itself gives no event.
    await until(async () => (await browserRecords(front)).files[FILE], 'the file kept while hidden');
    await tab.discard();
    return browser.openTab(server.pageUrl, CLOCK);
  }],
];

try {
  await runChecks([
    ['what the stop saves after the first answer (the expected file)', async () => {
      expected = await stoppedFile();
      assert.match(expected.toString('latin1'), /OVERALL SCORES FOR B12: +\d+\r\n/);
      assert.match(expected.toString('latin1').split('\r\n')[2], /^ 1\. .*RIGHT\/\//);
      await clearFolder();
    }],
    ...WAYS_OUT.map(([way, leave]) => [`${way}: the next visit finds the lesson so far, and the class folder gets it`, async () => {
      assert.ok(expected, 'no expected file');
      const { browser, tab } = await answeredLesson();
      try {
        assert.equal(await tab.evaluate(() => ZafirekPage.test.unsavedAnswers()), true);
        const next = await leave(browser, tab);
        await waitForScreen(next, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen on the next visit');
        await keptAndSent(next, expected);
        // Asked before leaving only where the browser asks at all (not on a closed tab).
        const prompted = tab.dialogs.filter((type) => type === 'beforeunload').length > 0;
        assert.equal(prompted, way === 'a reload' || way === 'a navigation away and back', `prompted: ${tab.dialogs}`);
        // At the title nothing asks before leaving.
        assert.equal(await next.evaluate(() => ZafirekPage.test.unsavedAnswers()), false);
        const dialogsBefore = next.dialogs.length;
        await next.reload();
        assert.equal(next.dialogs.length, dialogsBefore, 'a prompt at the title');
      } finally {
        await browser.close();
        await clearFolder();
      }
    }]),
    ['the teacher\'s menu after the stop: nothing to keep and no prompt', async () => {
      const { browser, tab } = await answeredLesson();
      try {
        await tab.keys.f10();
        await waitForScreen(tab, tool, teacherMenu, "the teacher's menu");
        await until(async () => (await browserRecords(tab)).files[FILE], 'the save');
        assert.equal(await tab.evaluate(() => ZafirekPage.test.unsavedAnswers()), false);
        assert.equal(await tab.evaluate(() => ZafirekPage.test.keepLesson()), false, 'kept again with nothing new');
        await tab.reload();
        assert.deepEqual(tab.dialogs, []);
      } finally {
        await browser.close();
        await clearFolder();
      }
    }],
  ]);
} finally {
  await server.stop();
}
