// A whole lesson of 73 verbs driven by keys, every question answered, then
// the score file checked and a restart: no stack may leak over thousands of
// resumed waits. The page's clock runs fast (the lesson depends only on the
// ratios of its pauses), so the run takes minutes rather than half an hour.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { WAIT_MS, launch, lessonClock, options, runChecks, screenRows, serve, waitForScreen } from './lib.mjs';
import { typeLine } from './keyboard.mjs';
import { waitStep, walkSteps } from './steps.mjs';

const opts = options();
const tool = opts['screen-text'];
const verbs = execFileSync(opts['verb-table']).toString().trim().split('\n').map((line) => JSON.parse(line));
const SPEEDUP = 10;
const LESSON_TIMEOUT_MS = 20 * 60_000;

const server = await serve([opts['page-dir']]);
const browser = await launch();
const page = await browser.context.newPage();
await page.addInitScript(lessonClock, [SPEEDUP]);
await page.goto(server.url + 'zafirek2.html');

const wordOf = (rows) => Number((rows[2].match(/WORD # +(\d+)/) || [])[1] || 0);
const mark = (rows) => rows.mark;
let movesAtPress = 0;
// The score board and the hint screen wait for any key.
const anyKeyPrompt = (row) => row.includes('PRESS ANY KEY TO CONTINUE.') || row.includes('PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN');

// Presses a key while the running cursor stands on `option`, if the legend
// still shows the question it was read from.
async function pick(option, legend) {
  const handle = await page.waitForFunction(([wanted, since, legendNow]) => {
    const w = window.cursorWatch;
    if (w.legend !== legendNow) return 'gone';
    return w.moves > since && w.position === wanted ? 'now' : false;
  }, [option, movesAtPress, legend], { polling: 2, timeout: 60_000 });
  if ((await handle.jsonValue()) !== 'now') return;
  await page.keyboard.press('Space');
  movesAtPress = await page.evaluate(() => window.cursorWatch.moves);
}

let stackAtTitle = 0;
let scoreFile = null;

await runChecks([
  ['a whole lesson answered by keys reaches the stop screen at question 74', async () => {
    await waitStep(page, tool, 'title');
    stackAtTitle = await page.evaluate(() => Module.stackSave());
    await walkSteps(page, tool, 'title', 'question', { name: 'LONGRUN', section: 'OPD', speed: '3' });

    const deadline = Date.now() + LESSON_TIMEOUT_MS;
    let sawStop = false;
    for (;;) {
      assert.ok(Date.now() < deadline, 'the lesson took too long');
      const rows = await screenRows(page, tool);
      const verb = verbs[wordOf(rows) - 1];
      if (rows.some((row) => row.startsWith('STOPPED AFTER QUESTION : 74'))) sawStop = true;
      if (rows.some((row) => row.includes('YOUR CHOICE: ?'))) break;
      const legend = await page.evaluate(() => window.cursorWatch.legend);
      if (verb && rows[5].includes('PAST TENSE = BASE FORM + ?') && rows[18].includes('XXXXX')) {
        await pick(verb.spelling, legend);
      } else if (verb && rows[5].startsWith('PRONUNCIATION') && rows[18].includes('XXXXX')) {
        await pick(verb.pronunciation, legend);
      } else if (verb && rows[18].startsWith('AND COMPLETE THIS SENTENCE.') && mark(rows)[0] === 20) {
        await typeLine(page, verb.answer);
        await waitForScreen(page, tool, (r) => mark(r)[0] !== 20, 'the end of the entry');
      } else if (rows.some(anyKeyPrompt)) {
        await page.keyboard.press('Space');
        await waitForScreen(page, tool, (r) => !r.some(anyKeyPrompt), 'the next screen');
      } else {
        await new Promise((r) => setTimeout(r, 10));
      }
    }
    assert.ok(sawStop, 'the stop screen showed question 74');
  }],

  ['the score file holds every verb with its right answer last', async () => {
    await page.waitForSelector('#saved-link', { timeout: WAIT_MS });
    const [file] = await Promise.all([page.waitForEvent('download'), page.click('#saved-link')]);
    assert.equal(file.suggestedFilename(), '!DLONGR.ZF2');
    const lines = readFileSync(await file.path()).toString('latin1').split('\r\n');
    assert.equal(lines.length, 103);
    verbs.forEach((verb, i) => {
      const line = lines[i + 2];
      assert.ok(line.startsWith(` ${i + 1}. `), line);
      assert.ok(line.endsWith(`RIGHT//${verb.answer} `) || line.endsWith(` ${verb.answer} `), `word ${i + 1}: ${line}`);
      assert.equal((line.match(/RIGHT\/\//g) || []).length, 2, `word ${i + 1}: ${line}`);
    });
    assert.equal(lines[75], '', 'the sentinel entry has no log');
  }],

  ['after the lesson a restart finds the stack where it was', async () => {
    await typeLine(page, '3');
    await waitStep(page, tool, 'title');
    assert.equal(await page.evaluate(() => Module.stackSave()), stackAtTitle);
  }],
]);

await browser.close();
await server.close();
