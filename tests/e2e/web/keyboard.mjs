// Real (trusted) key events. Playwright's keyboard knows only a US layout,
// so letters of a Turkish keyboard go through the DevTools protocol.
export async function turkishKeyboard(page) {
  const cdp = await page.context().newCDPSession(page);
  return {
    async type(text) {
      for (const ch of text) {
        const ascii = /^[ -~]$/.test(ch);
        if (ascii) {
          await page.keyboard.press(ch);
          continue;
        }
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
      }
    },
  };
}

// Each character of `text` pressed in turn, then Enter.
export async function typeLine(page, text) {
  for (const ch of text) await page.keyboard.press(ch === ' ' ? 'Space' : ch);
  await page.keyboard.press('Enter');
}
