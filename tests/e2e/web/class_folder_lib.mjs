// Shared by the class folder tests: a student's lesson saved at a station,
// the files the browser keeps, and the folder on the server's disk.
import { WAIT_MS, screenHas, waitForScreen } from './lib.mjs';
import { typeLine } from './keyboard.mjs';
import { walkSteps } from './steps.mjs';

export const teacherMenu = screenHas('YOUR CHOICE: ?');

// The score file's name for a student, as the lesson makes it (ASCII names).
export const fileNameOf = (name, section) => `!${section.slice(-1)}${name.slice(0, 5)}.ZF2`;

// Runs `act`, then waits until the page shows a save made after it began.
export async function afterNextSave(page, act) {
  await page.evaluate(() => {
    const link = document.getElementById('saved-link');
    if (link) link.dataset.earlier = 'yes';
  });
  await act();
  await page.waitForFunction(() => {
    const link = document.getElementById('saved-link');
    return link && !link.dataset.earlier;
  }, null, { timeout: WAIT_MS });
}

// From the title screen: logs the student in and stops the lesson with F10,
// which saves; resolves with the saved file's name once the page shows it.
export async function saveStudent(page, tool, name, section) {
  await afterNextSave(page, async () => {
    await walkSteps(page, tool, 'title', 'instructions', { name, section });
    await page.keyboard.press('F10');
    await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
  });
  return page.textContent('#saved-link');
}

// At the teacher's menu: choice 4, the same lesson saved again; resolves
// once the page shows the save.
export async function saveAgain(page, tool) {
  await afterNextSave(page, () => typeLine(page, '4'));
  await waitForScreen(page, tool, teacherMenu, "the teacher's menu");
}

// From the teacher's menu back to the title screen for the next student.
export async function nextStudent(page, tool) {
  await typeLine(page, '3');
  await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen');
}

// The browser's own records, read straight from IndexedDB: { files, outbox },
// each by the score file's name with bytes as a Buffer (the outbox's records
// as they are in `record`).
export async function browserRecords(page) {
  const records = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('zafirek2-scores');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const result = { files: {}, outbox: {} };
      const transaction = db.transaction(['files', 'outbox'], 'readonly');
      for (const store of ['files', 'outbox']) {
        transaction.objectStore(store).getAll().onsuccess = (event) => {
          for (const record of event.target.result) {
            const name = store === 'outbox' && record.file ? record.file : record.name;
            result[store][name] = { bytes: Array.from(record.bytes), sent: record.sent, storedAs: record.storedAs,
              record: store === 'outbox' ? { ...record, bytes: undefined } : undefined };
          }
        };
      }
      transaction.oncomplete = () => { db.close(); resolve(result); };
    };
  }));
  for (const store of ['files', 'outbox']) {
    for (const record of Object.values(records[store])) record.bytes = Buffer.from(record.bytes);
  }
  return records;
}

// Waits until `predicate()` holds (polled); throws with `what` after the limit.
export async function until(predicate, what, timeoutMs = WAIT_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The status line beside the screen: { state, text }.
export async function folderStatus(page) {
  return page.evaluate(() => {
    const line = document.getElementById('folder-status');
    return { state: line.dataset.state || '', text: line.hidden ? '' : line.textContent };
  });
}

export async function waitStatus(page, state, what) {
  try {
    await page.waitForFunction((wanted) => document.getElementById('folder-status').dataset.state === wanted, state, { timeout: WAIT_MS });
  } catch {
    throw new Error(`the status never said ${what}: ${JSON.stringify(await folderStatus(page))}`);
  }
  return folderStatus(page);
}

// "Class report" on a page of a server that signs the teacher in by the
// page's form (Apache): the form's labelled fields filled from the keyboard,
// sent with Enter. Resolves once the form has gone.
export async function signInOnPage(page, { user, password }) {
  await page.click('#class-report');
  await page.getByLabel('User name').waitFor({ timeout: WAIT_MS });
  await page.getByLabel('User name').fill(user);
  await page.getByLabel('Password').fill(password);
  await page.getByLabel('Password').press('Enter');
  await page.locator('#teacher-login').waitFor({ state: 'hidden', timeout: WAIT_MS });
}
