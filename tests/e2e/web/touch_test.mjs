// The page on a phone or a tablet (--device, one of playwright-core's
// devices): a lesson of three verbs played by taps and by text as a device's
// own keyboard sends it (keydown 229 and insertText, compositions, pastes),
// in portrait and landscape, stopped by the teacher's hold on the corner. Its
// score file must be byte for byte the one the desktop page makes from the
// same keys typed on a physical keyboard.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { devices } from 'playwright-core';
import { WAIT_MS, launch, lessonClock, options, runChecks, screenHas, screenRows, serve, waitForScreen } from './lib.mjs';
import { turkishKeyboard } from './keyboard.mjs';
import { waitStep } from './steps.mjs';

const opts = options();
const tool = opts['screen-text'];
const device = devices[opts.device];
if (!device) throw new Error(`no device '${opts.device}' in playwright-core`);
const verbs = execFileSync(opts['verb-table']).toString().trim().split('\n').map((line) => JSON.parse(line));
const SPEEDUP = 3;  // the cursor rests a third of a second on each option: time enough for a tap

// A fixed wall clock, so that both score files carry the same date and time.
const FIXED_TIME = Date.UTC(2026, 2, 16, 9, 41, 27, 430);

// What reached the hidden field, by kind: the test must send what a device keyboard sends.
function recordFieldEvents() {
  window.fieldEvents = {};
  const count = (name) => { window.fieldEvents[name] = (window.fieldEvents[name] || 0) + 1; };
  for (const type of ['compositionstart', 'compositionupdate', 'compositionend']) {
    document.addEventListener(type, () => count(type), true);
  }
  document.addEventListener('beforeinput', (event) => count(`beforeinput ${event.inputType}`), true);
  document.addEventListener('input', (event) => count(`input ${event.inputType}`), true);
  document.addEventListener('keydown', (event) => count(`keydown ${event.keyCode}`), true);
}

// The keys of the lesson, each line as one piece of text: what a person
// types on a physical keyboard or on the device's own one.
const NAME = 'AYŞE€😀';                        // the euro sign and the emoji are not in code page 857
const LONG_SECTION = 'OPA'.repeat(400);         // a paste far past the entry's 255 bytes: an unknown section
const WRONG = 'WRONGÇ' + 'A'.repeat(400);       // a wrong answer longer than an entry takes

const wordOf = (rows) => Number((rows[2].match(/WORD # +(\d+)/) || [])[1] || 0);
const spellingShown = (rows) => rows[5].includes('PAST TENSE = BASE FORM + ?') && rows[18].includes('XXXXX');
const pronunciationShown = (rows) => rows[5].startsWith('PRONUNCIATION') && rows[18].includes('XXXXX');
const sentenceShown = (rows) => rows[18].startsWith('AND COMPLETE THIS SENTENCE.') && rows.mark[0] === 20;
const anyKeyShown = (text) => screenHas(text);

// The physical keyboard of the desktop page.
function desktopInput(page) {
  let keyboard = null;
  return {
    async text(value) {
      keyboard = keyboard || await turkishKeyboard(page);
      for (const ch of value) await (ch === ' ' ? page.keyboard.press('Space') : keyboard.type(ch));
    },
    enter: () => page.keyboard.press('Enter'),
    backspace: () => page.keyboard.press('Backspace'),
    anyKey: () => page.keyboard.press('Space'),
    stop: () => page.keyboard.press('F10'),
  };
}

// Taps, and text as a mobile keyboard sends it through the hidden field.
async function touchInput(page) {
  const cdp = await page.context().newCDPSession(page);
  const screenBox = () => page.locator('#screen').boundingBox();
  const fieldFocused = () => page.evaluate(() => document.activeElement && document.activeElement.id === 'keys');
  const key229 = async (type) => cdp.send('Input.dispatchKeyEvent', {
    type, key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229,
  });
  const input = {
    async tap() {
      const box = await screenBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    },
    // A tap on the screen opens the keyboard where the lesson waits for text;
    // tapped again until it shows (the wait may not have begun yet).
    async keyboard() {
      const deadline = Date.now() + WAIT_MS;
      while (!(await fieldFocused())) {
        assert.ok(Date.now() < deadline, 'a tap never opened the keyboard');
        await input.tap();
        await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'keys',
          null, { timeout: 1000 }).catch(() => {});
      }
    },
    // One keydown 229 and one insertText per character, as Android's keyboards send letters.
    async text(value) {
      await input.keyboard();
      for (const ch of value) {
        await key229('rawKeyDown');
        await cdp.send('Input.insertText', { text: ch });
        await key229('keyUp');
      }
    },
    // A word grown letter by letter in a composition (one typo taken back), then committed.
    async composed(value) {
      await input.keyboard();
      const steps = [];
      for (let i = 1; i <= value.length; i++) steps.push(value.slice(0, i));
      steps.splice(2, 0, value.slice(0, 2) + 'Q');  // a letter too many, taken back by the next update
      for (const text of steps) {
        await key229('rawKeyDown');
        await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
        await key229('keyUp');
      }
      await cdp.send('Input.insertText', { text: value });
    },
    // A paste: the whole text in one insertion.
    async pasted(value) {
      await input.keyboard();
      await cdp.send('Input.insertText', { text: value });
    },
    async enter() {
      await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
      await cdp.send('Input.dispatchKeyEvent', { type: 'char', key: 'Enter', text: '\r', windowsVirtualKeyCode: 13 });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
    },
    anyKey: () => input.tap(),
    async cornerTap() {
      const box = await screenBox();
      await page.touchscreen.tap(box.x + box.width - 6, box.y + 6);
    },
    // The teacher's gesture: a finger held on the top right corner until the
    // stop screen shows; the screen's frame shows the hold being counted.
    async stop() {
      const box = await screenBox();
      const point = { x: box.x + box.width - 6, y: box.y + 6 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await page.waitForSelector('#screen.holding', { timeout: WAIT_MS });
      await waitForScreen(page, tool, screenHas('STOPPED AFTER QUESTION :'), 'the stop screen while the corner is held');
      assert.equal(await page.locator('#screen.holding').count(), 0, 'the frame stays after the stop');
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
  };
  return input;
}

// Presses the "any key" while the choice cursor stands on `option`.
async function pick(page, input, option) {
  const since = await page.evaluate(() => window.cursorWatch.moves);
  await page.waitForFunction(([wanted, moves]) => {
    const w = window.cursorWatch;
    return w.moves > moves && w.position === wanted;
  }, [option, since], { polling: 2, timeout: WAIT_MS });
  await input.anyKey();
}

async function answerChoices(page, input, word) {
  await waitForScreen(page, tool, (r) => wordOf(r) === word && spellingShown(r), `the spelling question of word ${word}`);
  await pick(page, input, verbs[word - 1].spelling);
  await waitForScreen(page, tool, (r) => wordOf(r) === word && pronunciationShown(r), `the pronunciation question of word ${word}`);
  await pick(page, input, verbs[word - 1].pronunciation);
  await waitForScreen(page, tool, (r) => wordOf(r) === word && sentenceShown(r), `the sentence of word ${word}`);
}

async function continueAfter(page, input, prompt, press = input.anyKey) {
  await waitForScreen(page, tool, anyKeyShown(prompt), `"${prompt}"`);
  await press();
  await waitForScreen(page, tool, (r) => !anyKeyShown(prompt)(r), `the screen after "${prompt}"`);
}

// The whole lesson; `way` says how each line is typed (text, composed, pasted)
// and `between` runs after each verb (a turn of the device).
async function playLesson(page, input, { way = () => 'text', between = async () => {}, atName = async () => {} } = {}) {
  const send = (kind, value) => input[way(kind)] ? input[way(kind)](value) : input.text(value);
  await waitStep(page, tool, 'title');
  await send('title', 'S');
  await waitStep(page, tool, 'name');
  await atName();
  await send('name', NAME);
  await input.enter();
  await waitStep(page, tool, 'section');
  await send('long', LONG_SECTION);
  await input.enter();
  // An unknown section is asked again: the screen comes back with an empty entry.
  await waitForScreen(page, tool, (r) => r[9].startsWith(' WRITE YOUR SECTION') && r[10].trimEnd() === '?', 'the section asked again');
  await send('section', 'OPA');
  await input.enter();
  await waitStep(page, tool, 'instructions');
  await send('instructions', 'C');
  await waitStep(page, tool, 'speed');
  await send('speed', '3');
  await input.enter();

  await answerChoices(page, input, 1);
  await send('answer1', verbs[0].answer);
  await input.enter();
  await continueAfter(page, input, 'PRESS ANY KEY TO CONTINUE.');
  await between(1);

  await answerChoices(page, input, 2);
  await send('long', WRONG);
  await input.enter();
  await continueAfter(page, input, 'PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN');
  await waitForScreen(page, tool, (r) => wordOf(r) === 2 && sentenceShown(r), 'the sentence of word 2 again');
  await send('answer2', verbs[1].answer);
  await input.enter();
  await continueAfter(page, input, 'PRESS ANY KEY TO CONTINUE.');
  await between(2);

  await answerChoices(page, input, 3);
  await send('answer3', verbs[2].answer + '😀');
  await input.enter();
  // On a touch screen a short press on the corner is a tap like any other.
  await continueAfter(page, input, 'PRESS ANY KEY TO CONTINUE.', input.cornerTap || input.anyKey);

  await waitForScreen(page, tool, (r) => wordOf(r) === 4 && spellingShown(r), 'the spelling question of word 4');
  await input.stop();
  await waitForScreen(page, tool, screenHas('YOUR CHOICE: ?'), "the teacher's menu");
}

async function savedFile(page) {
  await page.waitForSelector('#saved-link', { timeout: WAIT_MS });
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#saved-link')]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

// Where the canvas lies against the visual viewport, and its scale in device pixels.
async function fit(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const view = window.visualViewport;
    const help = document.getElementById('help');
    const helpBox = help.getBoundingClientRect();
    return {
      box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height },
      view: { left: view.offsetLeft, top: view.offsetTop, width: view.width, height: view.height },
      help: help.hidden || getComputedStyle(help).visibility === 'hidden' ? null : { top: helpBox.top, bottom: helpBox.bottom, height: helpBox.height },
      ratio: window.devicePixelRatio * view.scale,
      dpr: window.devicePixelRatio,
      typing: document.activeElement && document.activeElement.id === 'keys',
      part: document.getElementById('screen').dataset.part || '',
      entryRow: Number(document.getElementById('screen').dataset.entryRow) || 0,
    };
  });
}

// The canvas at a whole device pixel and a whole-number scale of device
// pixels, every pixel of one size: whole inside the visual viewport, clear of
// the help line, at the largest scale that fits. While a line is typed the
// text is never under a CSS pixel a pixel (8 CSS px a letter): where the whole
// screen cannot be that large, the part around the entry's row (its lower
// part where the lesson waits at no entry) fills the viewport's width at that
// size, with that row in view and no room left above or below the screen.
// Returns the fit, and whether a part is shown.
async function assertFits(page, what) {
  await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
  const f = await fit(page);
  const { box, view } = f;
  const within = 0.51;
  const room = view.height - (f.help ? f.help.height : 0);
  const scale = box.width * f.ratio / 320;
  // Layout keeps positions in 64ths of a CSS pixel.
  const devicePixel = (cssPx) => Math.abs(cssPx * f.ratio - Math.round(cssPx * f.ratio)) < f.ratio / 128 + 0.01;
  assert.ok(Math.abs(scale - Math.round(scale)) < 0.01, `${what}: scale ${scale} is not whole`);
  assert.ok(devicePixel(box.left - view.left) && devicePixel(box.top - view.top), `${what}: not at a whole device pixel: ${JSON.stringify(f)}`);
  assert.ok(Math.abs(box.height / box.width - 200 / 320) < 0.01, `${what}: the shape ${box.width}x${box.height}`);
  const fits = Math.min(view.width * f.ratio / 320, room * f.ratio / 200);
  let whole = Math.max(1, Math.floor(fits + 1e-9));
  while (whole > 1 && room - 200 * whole / f.ratio < 88 && view.width - 320 * whole / f.ratio < 316) whole--;
  const legible = Math.ceil(f.dpr - 1e-9);  // a CSS pixel a pixel as seen, zoomed or not
  if (f.typing && whole < legible && 320 * legible / f.ratio <= view.width + within) {
    assert.ok(f.part === 'lower' || f.part === 'entry', `${what}: ${JSON.stringify(f)}`);
    assert.ok(Math.abs(scale - legible) < 0.01, `${what}: scale ${scale} where ${legible} is legible`);
    assert.ok(box.left >= view.left - within && box.right <= view.left + view.width + within, `${what}: ${JSON.stringify(f)}`);
    if (f.part === 'lower') {
      assert.ok(Math.abs(box.bottom - (view.top + view.height)) <= within, `${what}: the lower part not at the bottom: ${JSON.stringify(f)}`);
    } else {
      const rowTop = box.top + (f.entryRow - 1) * box.height / 25;
      assert.ok(rowTop >= view.top - within && rowTop + box.height / 25 <= view.top + view.height + within,
        `${what}: the entry's row ${f.entryRow} out of view: ${JSON.stringify(f)}`);
      assert.ok(box.top <= view.top + within && box.bottom >= view.top + view.height - within, `${what}: room left: ${JSON.stringify(f)}`);
    }
  } else {
    assert.equal(f.part, '', `${what}: ${JSON.stringify(f)}`);
    assert.ok(box.left >= view.left - within && box.right <= view.left + view.width + within &&
      box.top >= view.top - within && box.bottom <= view.top + room + within, `${what}: ${JSON.stringify(f)}`);
    if (f.help) assert.ok(f.help.top >= box.bottom - within && f.help.bottom <= view.top + view.height + within, `${what}, help line: ${JSON.stringify(f)}`);
    assert.ok(Math.abs(scale - whole) < 0.01, `${what}: scale ${scale} where ${fits} fits`);
  }
  if (f.typing) assert.ok(8 * scale / f.dpr >= 8 - 0.01, `${what}: letters ${8 * scale / f.dpr} CSS px high, as seen, while typing`);
  return { ...f, partShown: f.part !== '' };
}

const server = await serve([opts['page-dir']]);
let desktopFile = null;
let touchFile = null;

await runChecks([
  ['the desktop page: the lesson by physical keys, no help line', async () => {
    const browser = await launch();
    try {
      const page = await browser.context.newPage();
      await page.addInitScript(lessonClock, [SPEEDUP, FIXED_TIME]);
      await page.goto(server.url + 'zafirek2.html');
      await playLesson(page, desktopInput(page));
      desktopFile = await savedFile(page);
      assert.equal(await page.locator('#help').isVisible(), false);
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains('touch')), false);
    } finally {
      await browser.close();
    }
    assert.equal(desktopFile.name, '!AAYSE.ZF2');
    const lines = desktopFile.bytes.toString('latin1').split('\r\n');
    assert.ok(lines[0].includes('AY\x9EEOPA'), `header: ${JSON.stringify(lines[0])}`);
    const wrong = 'WRONG\x80' + 'A'.repeat(249);  // 255 bytes: what the entry took
    assert.ok(lines[3].includes(`//${wrong} ${verbs[1].answer} `), `word 2: ${JSON.stringify(lines[3])}`);
    for (let i = 0; i < 3; i++) assert.match(lines[i + 2], new RegExp(`[ /]${verbs[i].answer} $`), `word ${i + 1}`);
  }],

  [`${opts.device}: the same lesson by taps and the device's keyboard, turned between verbs`, async () => {
    const browser = await launch({ contextOptions: { ...device, defaultBrowserType: undefined } });
    try {
      const page = await browser.context.newPage();
      await page.addInitScript(lessonClock, [SPEEDUP, FIXED_TIME]);
      await page.addInitScript(recordFieldEvents);
      await page.goto(server.url + 'zafirek2.html');
      await waitStep(page, tool, 'title');
      const portrait = device.viewport;
      const landscape = { width: portrait.height, height: portrait.width };
      assert.equal(await page.locator('#help').isVisible(), true, 'the help line shows on a touch screen');
      assert.match(await page.textContent('#help'), /hold a finger on the top right corner of the screen for 3 seconds/);
      assert.match(await page.textContent('#help'), /while a line is being typed, it stops at the next Enter/);
      await assertFits(page, 'portrait');
      const input = await touchInput(page);

      // The field the keyboard opens for: nothing may correct, capitalise or complete.
      await input.keyboard();
      const field = await page.evaluate(() => {
        const f = document.activeElement;
        return { tag: f.tagName, type: f.type, autocorrect: f.getAttribute('autocorrect'), autocapitalize: f.getAttribute('autocapitalize'),
          autocomplete: f.getAttribute('autocomplete'), spellcheck: f.spellcheck };
      });
      assert.deepEqual(field, { tag: 'INPUT', type: 'text', autocorrect: 'off', autocapitalize: 'none', autocomplete: 'off', spellcheck: false });
      // An open keyboard leaves a smaller viewport: the screen shrinks into it, whole.
      await page.setViewportSize({ width: portrait.width, height: Math.round(portrait.height * 0.45) });
      await assertFits(page, 'portrait above the keyboard');
      await page.setViewportSize({ width: landscape.width, height: Math.round(landscape.height * 0.4) });
      await assertFits(page, 'landscape above the keyboard');
      await page.setViewportSize(portrait);
      await assertFits(page, 'portrait again');
      // A zoom is a smaller visual viewport too.
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
      await page.waitForFunction(() => window.visualViewport.scale === 2, null, { timeout: WAIT_MS });
      await assertFits(page, 'zoomed in');
      await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 1 });
      await page.waitForFunction(() => window.visualViewport.scale === 1, null, { timeout: WAIT_MS });
      await assertFits(page, 'zoomed out again');

      const ways = { title: 'text', name: 'text', long: 'pasted', section: 'composed', instructions: 'text', speed: 'text',
        answer1: 'text', answer2: 'composed', answer3: 'pasted' };
      await playLesson(page, input, {
        way: (kind) => ways[kind],
        between: async (word) => {
          await page.setViewportSize(word === 1 ? landscape : portrait);
          await assertFits(page, word === 1 ? 'landscape' : 'portrait after landscape');
        },
        // Where the screen cannot be legible whole above the keyboard, the part shown is the name's entry.
        atName: async () => {
          await input.keyboard();
          await page.setViewportSize({ width: landscape.width, height: Math.round(landscape.height * 0.4) });
          const f = await assertFits(page, 'landscape above the keyboard at the name');
          if (f.partShown) assert.equal(f.part, 'entry', `the part shown is not the entry's: ${JSON.stringify(f)}`);
          await page.setViewportSize(portrait);
        },
      });
      touchFile = await savedFile(page);
      const seen = await page.evaluate(() => window.fieldEvents);
      for (const kind of ['keydown 229', 'beforeinput insertText', 'input insertText', 'compositionstart',
        'compositionend', 'input insertCompositionText', 'keydown 13']) {
        assert.ok(seen[kind] > 0, `no ${kind} reached the page: ${JSON.stringify(seen)}`);
      }

      // The teacher's menu from the device's keyboard: save again, then start again.
      await page.evaluate(() => { document.getElementById('saved-link').dataset.earlier = 'yes'; });
      await input.text('4');
      await input.enter();
      await page.waitForFunction(() => {
        const link = document.getElementById('saved-link');
        return link && !link.dataset.earlier;
      }, null, { timeout: WAIT_MS });
      await waitForScreen(page, tool, screenHas('YOUR CHOICE: ?'), "the teacher's menu after the save");
      await input.text('3');
      await input.enter();
      await waitStep(page, tool, 'title');
    } finally {
      await browser.close();
    }
  }],

  ['both give the same score file, byte for byte', async () => {
    assert.ok(desktopFile && touchFile, 'both lessons ran');
    assert.equal(touchFile.name, desktopFile.name);
    assert.ok(touchFile.bytes.equals(desktopFile.bytes),
      `the files differ:\n${desktopFile.bytes.toString('latin1')}\n---\n${touchFile.bytes.toString('latin1')}`);
  }],
]);

await server.close();
