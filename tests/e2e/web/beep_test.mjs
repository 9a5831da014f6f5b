// The beep is 0.247 s every time, as it sounds: in each of 20 page loads the
// first beep after a key is measured in the audio the page puts out, sample
// by sample, by a recorder on the audio thread beside the speakers.
import assert from 'node:assert/strict';
import { WAIT_MS, launch, options, runChecks, serve } from './lib.mjs';
import { waitStep } from './steps.mjs';

const opts = options();
const tool = opts['screen-text'];
const LOADS = 20;
const BEEP_SECONDS = 0.247;
const TOLERANCE_SECONDS = 0.0015;  // under two periods of the tone

// Before the page's scripts: every node the page connects to the speakers is
// also heard by a recorder that posts, per render quantum, the first and last
// frame that was not silent.
function recordSound() {
  window.soundHeard = { first: -1, last: -1, rate: 0, ready: false };
  const processor = `registerProcessor('zafirek-recorder', class extends AudioWorkletProcessor {
    constructor() { super(); this.frame = 0; }
    process(inputs) {
      const samples = inputs[0] && inputs[0][0];
      if (samples) {
        let first = -1, last = -1;
        for (let i = 0; i < samples.length; i++) if (samples[i] !== 0) { if (first < 0) first = i; last = i; }
        if (first >= 0) this.port.postMessage([this.frame + first, this.frame + last]);
        this.frame += samples.length;
      }
      return true;
    }
  });`;
  const moduleUrl = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
  const Real = window.AudioContext;
  const connect = AudioNode.prototype.connect;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      this.heardBy = [];
      this.audioWorklet.addModule(moduleUrl).then(() => {
        const recorder = new AudioWorkletNode(this, 'zafirek-recorder');
        recorder.port.onmessage = ({ data: [first, last] }) => {
          const heard = window.soundHeard;
          if (heard.first < 0) heard.first = first;
          heard.last = Math.max(heard.last, last);
        };
        connect.call(recorder, this.destination);
        this.heardBy.forEach((node) => connect.call(node, recorder));
        this.recorder = recorder;
        window.soundHeard.rate = this.sampleRate;
        window.soundHeard.ready = true;
      });
    }
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target === this.context.destination) {
      if (this.context.recorder) connect.call(this, this.context.recorder);
      else if (this.context.heardBy) this.context.heardBy.push(this);
    }
    return connect.call(this, target, ...rest);
  };
}

const server = await serve([opts['page-dir']]);
const browser = await launch();
try {
  await runChecks([
    [`the first beep after a key sounds for 0.247 s in each of ${LOADS} page loads`, async () => {
      const heard = [];
      for (let load = 0; load < LOADS; load++) {
        const page = await browser.context.newPage();
        await page.addInitScript(recordSound);
        await page.goto(server.url + 'zafirek2.html');
        await waitStep(page, tool, 'title');
        await page.keyboard.press('S');  // the first key makes the page's sound
        await waitStep(page, tool, 'name');
        await page.waitForFunction(() => window.soundHeard.ready, null, { timeout: WAIT_MS });
        await page.keyboard.press('Enter');  // an empty name beeps
        // Heard to the end: nothing new for 0.3 s once the sound has begun.
        await page.waitForFunction(() => {
          const h = window.soundHeard;
          if (h.first < 0) return false;
          if (!h.seen || h.seen.last !== h.last) h.seen = { last: h.last, at: performance.now() };
          return performance.now() - h.seen.at > 300;
        }, null, { timeout: WAIT_MS, polling: 50 });
        const { first, last, rate } = await page.evaluate(() => window.soundHeard);
        heard.push((last - first + 1) / rate);
        await page.close();
      }
      const wrong = heard.filter((seconds) => Math.abs(seconds - BEEP_SECONDS) > TOLERANCE_SECONDS);
      assert.deepEqual(wrong, [], `beeps heard for (s): ${heard.map((s) => s.toFixed(4)).join(' ')}`);
    }],
  ]);
} finally {
  await browser.close();
  await server.close();
}
