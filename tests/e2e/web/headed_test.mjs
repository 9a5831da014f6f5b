// A real window under Xvfb with real keys from xdotool: the browser's own
// actions for F10, Shift+F10 and F5 (menu, context menu, reload) must not
// take the keys that follow them away from the lesson.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { WAIT_MS, launch, options, runChecks, screenHas, screenRows, serve, waitForScreen } from './lib.mjs';
import { stepShown, walkSteps } from './steps.mjs';

const opts = options();
const tool = opts['screen-text'];
const title = stepShown('title');
const teacherMenu = screenHas('YOUR CHOICE: ?');

function xdotool(...args) {
  return execFileSync('xdotool', args, { timeout: WAIT_MS }).toString().trim();
}

function recordKeys() {
  window.keyLog = [];
  window.addEventListener('keydown', (event) => window.keyLog.push(event.key), true);
}

const server = await serve([opts['page-dir']]);
const browser = await launch({ headless: false });
const page = browser.context.pages()[0] || (await browser.context.newPage());
await page.addInitScript(recordKeys);
await page.goto(server.url + 'zafirek2.html');
await page.evaluate(() => { window.notReloaded = true; });
await page.bringToFront();

// Real key events go to the focused window; XTEST makes them as a keyboard would.
const windowId = xdotool('search', '--sync', '--onlyvisible', '--name', 'ZAFIREK-2').split('\n')[0];
const screenRowsNow = () => screenRows(page, tool);
const keys = (...names) => {
  xdotool('windowfocus', '--sync', windowId);
  for (const name of names) xdotool('key', '--delay', '60', name);
};
// The walk's keys as real key events: a capital with Shift, as typed.
const realKeys = {
  type: async (text) => keys(...Array.from(text, (ch) => (/[A-Z]/.test(ch) ? `shift+${ch.toLowerCase()}` : ch))),
  enter: async () => keys('Return'),
};

// A window manager-less X server settles the focus a moment after it is set:
// press a key the title screen ignores until the page sees one.
async function focusPage() {
  const deadline = Date.now() + WAIT_MS;
  while (!(await page.evaluate(() => window.keyLog.includes('x')))) {
    if (Date.now() > deadline) throw new Error('the page never got a key');
    keys('x');
    await new Promise((r) => setTimeout(r, 200));
  }
}

const keysSinceLast = async (key) => {
  const log = await page.evaluate(() => window.keyLog);
  return log.slice(log.lastIndexOf(key));
};

await runChecks([
  ['real keys reach the page; F5 does not reload it', async () => {
    await waitForScreen(page, tool, title, 'the title screen');
    await focusPage();
    keys('F5', 's');
    await page.waitForFunction(() => window.keyLog.includes('s'), null, { timeout: WAIT_MS });
    assert.equal(await page.evaluate(() => window.notReloaded), true);
    assert.ok(title(await screenRowsNow()), 'still the title screen');
  }],

  ['after F10 the next keys still reach the lesson', async () => {
    keys('F10');
    await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
    keys('3', 'Return');
    await waitForScreen(page, tool, title, 'the title screen after choice 3');
    assert.deepEqual(await keysSinceLast('F10'), ['F10', '3', 'Enter']);
  }],

  ['after Shift+F10 the next keys still reach the lesson', async () => {
    await walkSteps(page, tool, 'title', 'instructions', { name: 'AB', section: 'OPA' }, realKeys);
    keys('shift+F10');
    await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
    keys('1', 'Return');
    await page.waitForSelector('#ended', { state: 'visible', timeout: WAIT_MS });
    assert.deepEqual(await keysSinceLast('F10'), ['F10', '1', 'Enter']);
    assert.equal(await page.evaluate(() => window.notReloaded), true);
  }],
]);

await browser.close();
await server.close();
