// The lesson as a screen reader meets it in Chromium: the first verb played
// by ear, a key pressed when the live region says the wanted label. At every
// wait the accessibility tree holds the screen's rows as text, equal to the
// canvas; the live region says what the table below says, one announcement
// at a time; each label of the choice cursor is said while the cursor stands
// on its option, at the fastest speed. Then axe-core (WCAG 2.2 AA) on the
// lesson page, the side panel, the report view and a report file; and the
// page from the keyboard alone.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, options, runChecks, screenRows, serve, WAIT_MS } from './lib.mjs';

const opts = options();
const tool = opts['screen-text'];
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// In the page from its first moment: every announcement of the live region as
// it is made, with the option the canvas's choice cursor stands on then.
function recordAnnouncements() {
  window.announced = [];
  const cursorOption = () => {
    const canvas = document.getElementById('screen');
    const strip = canvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 144, 320, 8).data;
    for (let option = 1; option <= 4; option++) {
      for (let x = (10 * option - 9) * 8; x < (10 * option - 4) * 8; x++) {
        for (let y = 0; y < 8; y++) if (strip[(y * 320 + x) * 4]) return option;
      }
    }
    return 0;
  };
  document.addEventListener('DOMContentLoaded', () => {
    const says = document.getElementById('lesson-says');
    new MutationObserver(() => {
      const text = [...says.children].map((line) => line.textContent).join('\n');
      window.announced.push({ at: performance.now(), text, option: cursorOption() });
    }).observe(says, { childList: true, subtree: true, characterData: true });
  });
}

// The accessibility tree: the text rows of "Lesson screen", the live region's
// lines, and the value of the lesson's field.
async function readTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const texts = (root) => {
    const out = [];
    const walk = (node) => {
      if (node.role?.value === 'StaticText') out.push(node.name.value);
      for (const id of node.childIds || []) if (byId.has(id)) walk(byId.get(id));
    };
    if (root) walk(root);
    return out;
  };
  const prop = (node, name) => (node.properties || []).find((p) => p.name === name)?.value.value;
  const screen = nodes.find((node) => node.name?.value === 'Lesson screen' && !node.ignored);
  const live = nodes.filter((node) => prop(node, 'live') === 'assertive' && !node.ignored);
  const field = nodes.find((node) => node.role?.value === 'textbox' && node.name?.value === 'Keys for the lesson');
  return {
    rows: texts(screen),
    says: live.length ? texts(live[0]) : [],
    liveRegions: live.length,
    field: field?.value?.value ?? '',
    canvasShown: nodes.some((node) => node.role?.value === 'canvas' && !node.ignored),
  };
}

// The canvas's rows, as a person reads them: pen lines are no text, trailing blanks nothing.
const readable = (rows) => rows.map((row) => row.replace(/~/g, ' ').replace(/ +$/, ''));

// At a wait: the tree's rows are the canvas's, read while the canvas stood still.
async function checkRows(page, cdp, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const before = readable(await screenRows(page, tool));
    const tree = await readTree(cdp);
    const after = readable(await screenRows(page, tool));
    if (before.join('\n') === after.join('\n')) {
      assert.deepEqual(tree.rows, after.filter((row) => row !== ''), `${what}: the rows in the tree`);
      assert.equal(tree.canvasShown, false, `${what}: the canvas is hidden from the tree`);
      assert.equal(tree.liveRegions, 1, `${what}: one live region`);
      return tree;
    }
    if (Date.now() > deadline) throw new Error(`${what}: the canvas never stood still`);
  }
}

const lines = (...list) => list.join('\n');
const spelling = (score) => lines(`AYSE SCORE: ${score}`, 'WORD # 1', 'PRESS ANY KEY TO CHOOSE',
  'PAST TENSE = BASE FORM + ?', 'WRAP', 'ED D IED OTHER');
const pronunciation = (score) => lines(`AYSE SCORE: ${score}`, 'WORD # 1', 'PRESS ANY KEY TO CHOOSE THE CORRECT',
  'PRONUNCIATION', 'WRAPPED', 'D T ED OTHER');
const sentence = (score) => lines(`AYSE SCORE: ${score}`, 'WORD # 1', 'WRAP', 'SAM ------ THE GIFT.',
  'WRITE THE CORRECT PAST TENSE FORM', 'AND COMPLETE THIS SENTENCE.', '?');

// The first verb, one wait a line: what the live region says there, and what
// the student then does: keys, a line typed (echoed by the field), or nothing
// (a choice step heard and let go by).
const PLAY = [
  { says: lines('VERSION 2.0 - ENGLISH VERB DRILL', 'ZAFIREK-2', 'PAST TENSE OF 73 VERBS',
    'PRESS S TO START THE LESSON'), keys: ['Shift+S'] },
  { says: lines('WRITE YOUR LOGIN NAME, PLEASE.', 'FOR EXAMPLE: QUARDO.03', '?'), line: 'AYSE' },
  { says: lines('WRITE YOUR SECTION (OPA, OPB ...)', '?'), line: 'OPA' },
  { says: lines('AYSE', 'IN THIS LESSON LOOK AT THE WORD.', 'CHOOSE THE CORRECT PAST TENSE FORM.',
    'THEN CHOOSE THE CORRECT PRONUNCIATION', 'OF THE PAST TENSE FORM.', 'WRITE THE CORRECT WORD TO COMPLETE',
    'THE SENTENCE.', 'PRESS C TO CONTINUE.'), keys: ['Shift+C'] },
  { says: lines('PLEASE CHOOSE HOW FAST :', '1) SLOW', '2) MEDIUM', '3) FAST', 'ENTER 1, 2 OR 3, PLEASE.', '?'),
    line: '3' },
  // Spelling of WRAP: ED picked (wrong), then the screen again, the cursor heard round to OTHER.
  { says: lines(spelling(0), 'ED'), option: 1, keys: ['Space'] },
  { says: 'WRONG' },
  { says: lines(spelling(0), 'ED'), option: 1 },
  { says: 'D', option: 2 },
  { says: 'IED', option: 3 },
  { says: 'OTHER', option: 4, keys: ['Space'] },
  { says: 'OTHER' },  // the label rising: the pick was right
  // Pronunciation of WRAPPED: T.
  { says: lines(pronunciation(1), 'D'), option: 1 },
  { says: 'T', option: 2, keys: ['Space'] },
  { says: 'T' },
  // The sentence: a wrong answer, the hint, the right answer, the score board.
  { says: sentence(2), line: 'wrapped' },
  { says: 'WRONG' },
  { says: lines('THE CORRECT FORM OF THE VERB HAS', 'THESE LETTERS IN IT:', 'WDRAPPE',
    'PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN'), keys: ['x'] },
  { says: sentence(1), line: 'WRAPPED' },
  { says: lines('CORRECT', 'WRAPPED', 'AYSE SCORE: 2', 'SAM WRAPPED THE GIFT.') },
  { says: lines('AYSE SCORE: 2', 'PRESS ANY KEY TO CONTINUE.'), keys: ['Space'] },
  { says: lines('AYSE SCORE: 2', 'WORD # 2', 'PRESS ANY KEY TO CHOOSE', 'PAST TENSE = BASE FORM + ?', 'ARRIVE',
    'ED D IED OTHER', 'ED'), option: 1 },
];

async function waitSaid(page, count, text, what) {
  await page.waitForFunction(([n, t]) => window.announced.length >= n && window.announced[n - 1].text === t,
    [count, text], { timeout: WAIT_MS }).catch(async () => {
    const heard = await page.evaluate(() => window.announced.map((a) => a.text));
    throw new Error(`${what}: expected announcement ${count} to be ${JSON.stringify(text)}; heard:\n` +
      heard.map((t, i) => `${i + 1}: ${JSON.stringify(t)}`).join('\n'));
  });
}

const server = await serve([opts['page-dir']]);
const browser = await launch();
const page = await browser.context.newPage();
await page.addInitScript(recordAnnouncements);
const cdp = await page.context().newCDPSession(page);
await cdp.send('Accessibility.enable');

async function axeCheck(target, what) {
  await target.evaluate(axeSource);
  const result = await target.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  }));
  const found = result.violations.map((v) => `${v.id}: ${v.help}\n  ${v.nodes.map((n) => n.target.join(' ')).join('\n  ')}`);
  assert.deepEqual(found, [], `${what}: axe-core finds`);
  assert.ok(result.passes.length > 0, `${what}: axe-core ran its rules`);
}

try {
  await runChecks([
    ['the first verb by ear: rows in the tree, what is said at each wait, the labels in time', async () => {
      await page.goto(server.url + 'zafirek2.html');
      for (const [i, step] of PLAY.entries()) {
        const what = `wait ${i + 1} (${step.says.split('\n')[0]})`;
        await waitSaid(page, i + 1, step.says, what);
        if (step.option) {
          const said = await page.evaluate((n) => window.announced[n - 1], i + 1);
          assert.equal(said.option, step.option, `${what}: said while the cursor stands on option ${step.option}`);
        }
        assert.deepEqual((await readTree(cdp)).says, step.says.split('\n'), `${what}: the live region in the tree`);
        // A pick is made while its label is heard; the rows are read at the wait that follows.
        const pick = step.option && step.keys;
        if (!pick) await checkRows(page, cdp, what);
        for (const key of step.keys || []) await page.keyboard.press(key);
        if (pick) await checkRows(page, cdp, `${what}, picked`);
        if (step.line) {
          for (const ch of step.line) await page.keyboard.press(ch);
          await page.waitForFunction((v) => document.getElementById('keys').value === v, step.line,
            { timeout: WAIT_MS });
          assert.equal((await readTree(cdp)).field, step.line, `${what}: the field holds what was typed`);
          await page.keyboard.press('Enter');
        }
      }
      const heard = await page.evaluate(() => window.announced.map((a) => a.text));
      assert.deepEqual(heard, PLAY.map((step) => step.says), 'every announcement, in order, nothing between');
    }],
    ['each label is said as the cursor reaches its option and stays until it moves on', async () => {
      const said = await page.evaluate(() => window.announced);
      const steps = PLAY.map((step, i) => ({ ...step, ...said[i] })).filter((step) => step.option);
      // Options heard one after another: a whole dwell of the fastest speed apart.
      for (let i = 1; i < steps.length; i++) {
        if (steps[i].option !== steps[i - 1].option + 1) continue;
        const gap = steps[i].at - steps[i - 1].at;
        // The fastest speed rests 1 s on each option (the next one, 2 s).
        assert.ok(gap >= 950 && gap < 1800, `labels ${steps[i - 1].option} and ${steps[i].option}: ${gap} ms apart`);
      }
    }],
    ['axe-core: the lesson page at a question, the menu and the title', async () => {
      await axeCheck(page, 'a question');
      await page.keyboard.press('F10');
      await page.waitForFunction(() => window.announced.some((a) => a.text.includes("TEACHER'S MENU")),
        null, { timeout: WAIT_MS });
      await axeCheck(page, "the teacher's menu");
      const title = await browser.context.newPage();
      await title.addInitScript(recordAnnouncements);
      await title.goto(server.url + 'zafirek2.html');
      await title.waitForFunction(() => window.announced.some((a) => a.text.includes('PRESS S TO START')),
        null, { timeout: WAIT_MS });
      await axeCheck(title, 'the title');
      await title.close();
    }],
    ['axe-core: the side panel, the report view and the report file', async () => {
      await page.waitForSelector('#class-report', { state: 'visible', timeout: WAIT_MS });
      await page.click('#kept-count');
      await axeCheck(page, 'the side panel, its list of files open');
      await page.click('#class-report');
      await page.waitForSelector('#report-view', { state: 'visible', timeout: WAIT_MS });
      await page.frameLocator('#report-frame').locator('#class tbody tr').first().waitFor({ timeout: WAIT_MS });
      await axeCheck(page, 'the report view');
      await axeCheck(page.frames().find((f) => f.parentFrame() === page.mainFrame()), 'the report in its view');
      const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#report-save')]);
      const dir = mkdtempSync(join(tmpdir(), 'zafirek-report-'));
      try {
        const file = join(dir, saved.suggestedFilename());
        await saved.saveAs(file);
        const view = await browser.context.newPage();
        await view.goto(pathToFileURL(file).href);
        await axeCheck(view, 'a report file');
        await view.close();
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    }],
    ['from the keyboard alone: Tab between the lesson and the panel, the report and back, F10 from a control', async () => {
      const kb = await browser.context.newPage();
      await kb.addInitScript(recordAnnouncements);
      await kb.goto(server.url + 'zafirek2.html');
      const heard = (text) => kb.waitForFunction((t) => window.announced.some((a) => a.text.includes(t)), text,
        { timeout: WAIT_MS });
      const focused = () => kb.evaluate(() => document.activeElement.id);
      await heard('PRESS S TO START THE LESSON');
      assert.equal(await focused(), 'keys', "the lesson's field has the focus from the start");
      await kb.keyboard.press('Tab');
      assert.equal(await kb.evaluate(() => !!document.activeElement.closest('#side')), true, 'Tab: the panel');
      const count = await kb.evaluate(() => window.announced.length);
      await kb.keyboard.press('Shift+S');
      await kb.waitForTimeout(500);
      assert.equal(await kb.evaluate(() => window.announced.length), count, "a key on the panel is not the lesson's");
      await kb.keyboard.press('Shift+Tab');
      assert.equal(await focused(), 'keys', 'Shift+Tab: back in the lesson');
      for (let i = 0; i < 12 && (await focused()) !== 'class-report'; i++) await kb.keyboard.press('Tab');
      assert.equal(await focused(), 'class-report', 'Tab reaches the class report');
      await kb.keyboard.press('Enter');
      await kb.waitForSelector('#report-view', { state: 'visible', timeout: WAIT_MS });
      assert.equal(await focused(), 'report-close', 'the report opens with its way back focused');
      await kb.keyboard.press('Enter');
      await kb.waitForSelector('#report-view', { state: 'hidden', timeout: WAIT_MS });
      assert.equal(await focused(), 'class-report', 'closed, the focus is where it was');
      await kb.keyboard.press('F10');
      await heard("TEACHER'S MENU");
      await kb.close();
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
}
