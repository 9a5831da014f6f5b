// The walk from the title screen to the first question (../first_question.steps),
// read back from the canvas and typed with the page's keyboard, or with any
// other keys a test hands in.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitForScreen } from './lib.mjs';
import { turkishKeyboard } from './keyboard.mjs';

const STEPS_FILE = join(dirname(fileURLToPath(import.meta.url)), '..', 'first_question.steps');

export const STEPS = readFileSync(STEPS_FILE, 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#'))
  .map((line) => {
    const [name, row, column, text, keys = ''] = line.split('|');
    return { name, row: Number(row), column: Number(column), text, keys };
  });

function step(name) {
  const found = STEPS.find((s) => s.name === name);
  if (!found) throw new Error(`no step '${name}' in ${STEPS_FILE}`);
  return found;
}

// The screen test of a step: its text at its row and column.
export function stepShown(name) {
  const { row, column, text } = step(name);
  return (rows) => rows[row - 1].slice(column - 1, column - 1 + text.length) === text;
}

export async function waitStep(page, tool, name, timeoutMs) {
  return waitForScreen(page, tool, stepShown(name), `the ${name} screen ("${step(name).text}")`, timeoutMs);
}

// Keys as a person types them in the page: ASCII through Playwright, other
// letters through the DevTools protocol.
export const pageKeys = (page) => ({
  type: async (text) => (await turkishKeyboard(page)).type(text),
  enter: () => page.keyboard.press('Enter'),
});

// Sends the keys of step `name`; `login` gives name, section and speed.
export async function sendStepKeys(page, name, login = {}, keys = pageKeys(page)) {
  const fields = { NAME: login.name ?? 'AYSE', SECTION: login.section ?? 'OPA', SPEED: login.speed ?? '3' };
  for (const token of step(name).keys.match(/\{[A-Z]+\}|[^{]+/g) || []) {
    if (token === '{ENTER}') {
      await keys.enter();
    } else if (token.startsWith('{')) {
      const value = fields[token.slice(1, -1)];
      if (value === undefined) throw new Error(`unknown key ${token} in ${STEPS_FILE}`);
      if (value) await keys.type(value);
    } else {
      await keys.type(token);
    }
  }
}

// From the screen of step `from` to that of step `to`, each screen waited for
// and its keys sent; those of `to` are not. Returns the rows of the last screen.
export async function walkSteps(page, tool, from, to, login = {}, keys = pageKeys(page)) {
  const first = STEPS.findIndex((s) => s.name === from);
  const last = STEPS.findIndex((s) => s.name === to);
  if (first < 0 || last < first) throw new Error(`no walk from '${from}' to '${to}' in ${STEPS_FILE}`);
  let rows = [];
  for (const { name } of STEPS.slice(first, last + 1)) {
    rows = await waitStep(page, tool, name);
    if (name !== to) await sendStepKeys(page, name, login, keys);
  }
  return rows;
}
