// The lesson in headless Chromium: what the canvas shows, keys, the beep,
// score files kept in the browser's storage and downloaded, the hand-over to
// NAVIKOR, the end of the program and restarts.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  WAIT_MS, canvasIndices, keptNames, launch, options, runChecks, screenHas, screenRows, serve, waitForScreen,
} from './lib.mjs';
import { afterNextSave } from './class_folder_lib.mjs';
import { typeLine } from './keyboard.mjs';
import { sendStepKeys, stepShown, waitStep, walkSteps } from './steps.mjs';
import { PNG } from './png.mjs';

const opts = options();
const tool = opts['screen-text'];
const here = dirname(fileURLToPath(import.meta.url));

// Records every oscillator the page starts: its wave, pitch, start and stop, and
// the clock of its audio context when it was queued; and every change of state
// of an audio context, with its clock at that moment.
function recordOscillators() {
  window.oscillatorLog = [];
  window.audioStates = [];
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.audioStates.push({ state: this.state, at: this.currentTime });
      this.addEventListener('statechange', () => window.audioStates.push({ state: this.state, at: this.currentTime }));
    }
  };
  const start = OscillatorNode.prototype.start;
  const stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function (when) {
    this.logEntry = { type: this.type, hz: this.frequency.value, start: when, stop: null, queuedAt: this.context.currentTime };
    window.oscillatorLog.push(this.logEntry);
    return start.apply(this, arguments);
  };
  OscillatorNode.prototype.stop = function (when) {
    if (this.logEntry) this.logEntry.stop = when;
    return stop.apply(this, arguments);
  };
}

const server = await serve([opts['page-dir']]);
const withNavikor = await serve([opts['page-dir'], join(here, 'fixtures')]);
let browser = await launch();
let page = null;
const pageUrl = server.url + 'zafirek2.html';

async function openPage(base = server.url) {
  page = await browser.context.newPage();
  await page.addInitScript(recordOscillators);
  await page.goto(base + 'zafirek2.html');
  return page;
}

const title = stepShown('title');
const nameScreen = stepShown('name');
const teacherMenu = screenHas('YOUR CHOICE: ?');

// From the title screen to the instruction screen.
async function login(name, section) {
  await walkSteps(page, tool, 'title', 'instructions', { name, section });
}

// The canvas once the page has followed a new window size: its box, or the
// last box seen when it never reaches `scale`.
async function canvasBoxAt(width, height, scale) {
  await page.setViewportSize({ width, height });
  const wanted = [320 * scale, 200 * scale];
  await page.waitForFunction(([w, h]) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return box.width === w && box.height === h;
  }, wanted, { timeout: WAIT_MS }).catch(() => {});
  return page.locator('#screen').boundingBox();
}

async function stopLesson() {
  await page.keyboard.press('F10');
  await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
}

const scoreLinks = () => keptNames(page);

async function download(selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

let savedName = '';
let savedBytes = null;

await runChecks([
  ['the title screen is drawn on the canvas in the four colours', async () => {
    await openPage();
    const rows = await waitStep(page, tool, 'title');
    assert.match(rows[0], /^ {2}VERSION 2\.0/);
    assert.equal(rows[4].slice(9, 19), 'ZAFIREK-2 ');
    assert.equal(rows[17].slice(1, 28), 'PRESS S TO START THE LESSON');
    const pixels = await canvasIndices(page);  // throws on a colour outside the palette
    const at = (x, y) => pixels[y * 320 + x];
    // The pen-drawn box in colour 1, corner to corner.
    for (const [x, y] of [[60, 20], [160, 20], [260, 20], [260, 40], [260, 60], [160, 60], [60, 60], [60, 40]]) {
      assert.equal(at(x, y), 1, `box pixel ${x},${y}`);
    }
    assert.equal(at(59, 40), 0);
    assert.equal(at(261, 40), 0);
  }],

  ['the canvas is scaled by a whole number, sharp and centred, and follows the window', async () => {
    for (const [width, height, scale] of [[1000, 700, 3], [700, 500, 2], [1700, 1100, 5], [500, 300, 1]]) {
      const box = await canvasBoxAt(width, height, scale);
      assert.deepEqual([box.width, box.height], [320 * scale, 200 * scale], `window ${width}x${height}`);
      assert.ok(Math.abs(box.x - (width - box.width) / 2) <= 0.5 && Math.abs(box.y - (height - box.height) / 2) <= 0.5,
        `centred in ${width}x${height}`);
    }
    const box = await canvasBoxAt(1000, 700, 3);
    assert.deepEqual([box.width, box.height], [960, 600], 'back at 1000x700');
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 0)');
    // Every screen pixel is a uniform 3 x 3 block of its own colour: no smoothing.
    const shot = await page.locator('#screen').screenshot({ type: 'png' });
    const image = PNG.decode(shot);
    assert.deepEqual([image.width, image.height], [960, 600]);
    const pixels = await canvasIndices(page);
    const palette = [[0, 0, 0], [0x55, 0xff, 0xff], [0xff, 0x55, 0xff], [0xff, 0xff, 0xff]];
    let wrong = 0;
    for (let y = 0; y < 600; y++) {
      for (let x = 0; x < 960; x++) {
        const expected = palette[pixels[Math.floor(y / 3) * 320 + Math.floor(x / 3)]];
        const i = (y * 960 + x) * 4;
        if (image.data[i] !== expected[0] || image.data[i + 1] !== expected[1] || image.data[i + 2] !== expected[2]) wrong++;
      }
    }
    assert.equal(wrong, 0, 'screen pixels that differ from their canvas pixel');
  }],

  ['only an upper-case S leaves the title screen; the first key starts the sound', async () => {
    await page.keyboard.press('s');
    await page.keyboard.press('F1');
    await page.keyboard.press('ArrowUp');
    // Keys are taken in order: had any of those left the title, S and the
    // others would stand in the name entry before the mark Q.
    await sendStepKeys(page, 'title');
    await page.keyboard.press('Q');
    const rows = await waitForScreen(page, tool, (r) => nameScreen(r) && r[12].includes('Q'), 'the mark in the name entry');
    assert.equal(rows[12].trimEnd(), '? Q', 'only the mark in the name entry');
    assert.equal(await page.evaluate(() => window.oscillatorLog.length), 0);
    await page.keyboard.press('Backspace');
    await waitForScreen(page, tool, (r) => r[12].trimEnd() === '?', 'the name entry emptied');
  }],

  ['an empty login name beeps: a 799.7 Hz square wave for 0.247 s, queued', async () => {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.oscillatorLog.length === 2, null, { timeout: WAIT_MS });
    const [first, second] = await page.evaluate(() => window.oscillatorLog);
    for (const tone of [first, second]) {
      assert.equal(tone.type, 'square');
      assert.ok(Math.abs(tone.hz - 1193182 / 1492) < 0.01, `pitch ${tone.hz}`);
      assert.ok(Math.abs(tone.stop - tone.start - 0.247) < 1e-6, `length ${tone.stop - tone.start}`);
    }
    assert.ok(Math.abs(second.start - first.stop) < 1e-6, 'the second tone starts when the first ends');
    assert.equal(await page.evaluate(() => window.zafirekStats.frames > 0), true);
  }],

  ['no audio stream while no tone sounds; a beep after a long silence starts at once', async () => {
    // Resting (suspended) with its clock at or past `seconds`: every tone up to then was played.
    const restsAfter = async (seconds, what) => {
      try {
        await page.waitForFunction((t) => {
          const last = window.audioStates.at(-1);
          return last && last.state === 'suspended' && last.at >= t;
        }, seconds, { timeout: 10_000 });
      } catch {
        assert.fail(`${what}: ${JSON.stringify(await page.evaluate(() => window.audioStates))}`);
      }
    };
    const [, second] = await page.evaluate(() => window.oscillatorLog);
    await restsAfter(second.stop, 'the two beeps above did not play out, or the sound went on');
    // A still screen keeps it resting.
    const count = await page.evaluate(() => window.audioStates.length);
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await page.evaluate(() => window.audioStates.length), count, 'the context woke without a tone');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.oscillatorLog.length === 3, null, { timeout: 10_000 });
    const third = (await page.evaluate(() => window.oscillatorLog))[2];
    // Only as far ahead as the audio thread renders (two of its buffers).
    assert.ok(third.start - third.queuedAt < 0.05, `the beep waits ${third.start - third.queuedAt} s behind silence`);
    assert.ok(Math.abs(third.stop - third.start - 0.247) < 1e-6, `length ${third.stop - third.start}`);
    assert.ok(Math.abs(third.hz - 1193182 / 1492) < 0.01, `pitch ${third.hz}`);
    await restsAfter(third.stop, 'the beep after the silence did not play out, or the sound went on');
    const states = (await page.evaluate(() => window.audioStates)).slice(count);
    assert.ok(states.some((s) => s.state === 'running'), `not resumed for the beep: ${JSON.stringify(states)}`);
  }],

  ['Turkish letters are typed as code page 857 bytes and F10 stops the lesson', async () => {
    await walkSteps(page, tool, 'name', 'instructions', { name: 'ÇğüıŞ', section: 'OPB' });
    await stopLesson();
    const rows = await screenRows(page, tool);
    assert.ok(rows.some((row) => row.startsWith("TEACHER'S MENU")), rows.join('\n'));
  }],

  ['the save is offered as a download under its exact name, with its exact bytes', async () => {
    await page.waitForSelector('#saved-link', { timeout: WAIT_MS });
    savedName = await page.textContent('#saved-link');
    assert.match(savedName, /^!B[A-Z_]{5}\.ZF2$/);
    assert.deepEqual(await scoreLinks(), [savedName]);
    const { name, bytes } = await download('#saved-link');
    assert.equal(name, savedName);
    const lines = bytes.toString('latin1').split('\r\n');
    assert.equal(lines.length, 103, '102 lines, each ending in CR LF');
    assert.equal(lines[102], '');
    assert.ok(lines[0].includes('\x80\xA7\x81\x8D\x9EOPB'), `header: ${JSON.stringify(lines[0])}`);
    assert.ok(lines[0].includes('OVERALL SCORES FOR \x80\xA7\x81\x8D\x9E:  0'));
    savedBytes = bytes;
  }],

  ['the score file survives a reload and a closed browser', async () => {
    await page.reload();
    await waitForScreen(page, tool, title, 'the title screen after a reload');
    assert.deepEqual(await scoreLinks(), [savedName]);
    const profile = browser.profile;
    await page.close();
    await browser.context.close();
    browser = await launch({ userDataDir: profile });
    await openPage();
    await waitForScreen(page, tool, title, 'the title screen in a new browser');
    assert.deepEqual(await scoreLinks(), [savedName]);  // the list is folded until opened
    const { name, bytes } = await download('#score-list a');
    assert.equal(name, savedName);
    assert.ok(bytes.equals(savedBytes), 'the same bytes as when saved');
  }],

  ['a second student gets a second file; saving again replaces it', async () => {
    await login('AB', 'OPA');
    await stopLesson();
    await page.waitForFunction(() => document.getElementById('kept-count').textContent.startsWith('2 '), null, { timeout: WAIT_MS });
    assert.deepEqual(await scoreLinks(), ['!AAB.ZF2', savedName].sort());
    await afterNextSave(page, () => typeLine(page, '4'));
    const second = await download('#saved-link');
    assert.equal(second.name, '!AAB.ZF2');
    assert.ok(second.bytes.toString('latin1').split('\r\n')[0].includes('ABOPAABOPA'), 'the header names the player twice');
    assert.deepEqual(await scoreLinks(), ['!AAB.ZF2', savedName].sort());
  }],

  ['without a NAVIKOR page beside it the hand-over ends with error 53', async () => {
    await typeLine(page, '2');
    await page.waitForSelector('#ended', { state: 'visible', timeout: WAIT_MS });
    assert.match(await page.textContent('#end-report'), /Error 53 {2}at pgm-ctr:/);
    assert.match(await page.textContent('#ended'), /The lesson has ended\./);
  }],

  ['start again from the end of the program', async () => {
    await page.click('#again');
    await waitForScreen(page, tool, title, 'the title screen after starting again');
  }],

  ['choice 3 restarts without the stack growing; choice 1 ends the program', async () => {
    const stackAtTitle = [];
    for (let run = 0; run < 12; run++) {
      stackAtTitle.push(await page.evaluate(() => Module.stackSave()));
      await page.keyboard.press('F10');
      await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
      await typeLine(page, '3');
      await waitForScreen(page, tool, title, 'the title screen after a restart');
    }
    assert.equal(new Set(stackAtTitle.slice(1)).size, 1, `stack pointer at the title: ${stackAtTitle.join(' ')}`);
    await page.keyboard.press('F10');
    await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
    await typeLine(page, '1');
    await page.waitForSelector('#ended', { state: 'visible', timeout: WAIT_MS });
    assert.equal(await page.textContent('#end-report'), '');
    assert.equal(await page.locator('#screen').isVisible(), false);
  }],

  ['with a NAVIKOR page beside it choice 2 opens that page in this one', async () => {
    await page.close();
    await openPage(withNavikor.url);
    await waitForScreen(page, tool, title, 'the title screen');
    await stopLesson();
    await typeLine(page, '2');
    await page.waitForURL(withNavikor.url + 'NAVIKOR.html', { timeout: WAIT_MS });
    assert.equal(await page.textContent('#navikor'), 'NAVIKOR menu program stand-in');
  }],
]);

await browser.close();
await server.close();
await withNavikor.close();
