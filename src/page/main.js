// The page's composition root: the one place that makes the page's modules,
// in their order, and gives each what it uses. The lesson's host
// (web_library.js) reaches the page only through what this returns, the
// page's one global ZafirekPage; nothing else of the page is global.
// Only what the lesson's first frame needs is made here at once: the wasm
// of this build, the screen's fit and the page's texts (for a lesson that
// cannot start). The keyboard's way and the rest of the
// page (later.js, its own script) come once that frame is drawn; what the
// lesson hands the page meanwhile waits for them.
import { build, wasmLoader as pairedWasmLoader } from './build_pair.js';
import { focusOnPage as focusIsOnPage, startKeyboardWay } from './keyboard_way.js';
import { makeLaterLoader } from './later_load.js';
import { fitScreen, showEntryRow, startScreenFit } from './screen_fit.js';
import { makeTexts } from './texts.js';

// The screen is fitted from the first moment, before the lesson runs; the
// page speaks the teacher's language.
startScreenFit();
var say = makeTexts(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);

var host = null;       // what the host gave start()
var offline = false;   // whether the page is to be installable and offline
var loadLater = null;  // loads the later script, once start() has come
var later = null;      // the later part of the page, once made
var making = null;     // its making, once asked for
// What the lesson handed over before the later part was there.
var waiting = { sendKey: null, kind: null, shown: null };

// The later part of the page, loaded and made once; a failed load is tried
// again at the next call.
function laterPage() {
  if (!loadLater) return Promise.reject(new Error('the page has not started'));
  if (!making) {
    making = loadLater().then(function (script) {
      return script.startLater(host, fitScreen, offline);
    }).then(function (made) {
      later = made;
      if (waiting.sendKey) later.startTouch(waiting.sendKey);
      if (waiting.kind !== null) later.expectInput(waiting.kind);
      if (waiting.shown) later.presentText(waiting.shown);
      waiting = null;
      return later;
    });
    making.catch(function (error) {
      console.error(error);
      making = null;
    });
  }
  return making;
}

// What the host calls. `host` gives the page what only the lesson knows:
//   scoreDir: the name the lesson's score files were once kept under,
//   isScoreName(name): the lesson's rule for a score file's name,
//   keepLesson(): hands the lesson so far to keep() at once; false when nothing new,
//   unsavedAnswers(): whether leaving now would lose answers,
//   report: the class report's module factory where the page carries it, or null,
//   later: the later script's exports where the page carries it, or null.
// The first frame waits for nothing of the page's.
export function start(lessonHost) {
  host = lessonHost;
  loadLater = makeLaterLoader(host.later, build);
  return Promise.resolve();
}

// The lesson's first frame is drawn: the lesson's field takes the focus and
// the rest of the page comes now, in a task of its own after the frame's.
export function firstFrame() {
  setTimeout(function () {
    startKeyboardWay();
    if (loadLater) laterPage();
  }, 0);
}

// Installable and offline, for the page on a web server (made with the rest).
export function startOffline(singleFile) {
  offline = !singleFile;
}

// What loads the lesson's wasm (emscripten's instantiateWasm): only the one
// of this js's build, trying first `early` (the compiling the html started,
// or null); null for the single-file page, which carries it inside.
export function wasmLoader(early) {
  return pairedWasmLoader(early, say);
}

// Keeps a file the lesson has saved; resolves with null or the store's error.
export function keep(name, bytes) {
  if (later) return later.keep(name, bytes);
  return laterPage().then(function (made) { return made.keep(name, bytes); }, function (error) { return error; });
}

// `sendKey(name)` gives the lesson one key (a KeyboardEvent.key), true when queued.
export function startTouch(sendKey) {
  if (later) later.startTouch(sendKey);
  else waiting.sendKey = sendKey;
}

// What the lesson waits for: 0 nothing, 1 any key, 2 a letter or a line.
export function expectInput(kind) {
  if (later) later.expectInput(kind);
  else waiting.kind = kind;
}

var SPOT_ENTRY = 1;  // the lesson waits at an entry (screen_text.js)

// `shown`: the screen's rows and where the lesson waits (screen_text.js);
// before the later part is there, only the last counts.
export function presentText(shown) {
  showEntryRow(shown.spot === SPOT_ENTRY ? shown.spotRow : 0);
  if (later) later.presentText(shown);
  else waiting.shown = shown;
}

// True while a key belongs to the page's control that has the focus, not to the lesson.
export function focusOnPage() {
  return focusIsOnPage();
}

// For the page's tests: what they may ask and do, not the modules' fields;
// each waits for the later part where it is not there yet.
function forward(name) {
  return function () {
    var args = arguments;
    if (later) return later.test[name].apply(null, args);
    return laterPage().then(function (made) { return made.test[name].apply(null, args); });
  };
}
export var test = { build: build };
['setRequestTimeLimit', 'retryScheduled', 'send', 'save', 'refresh', 'folderFromSettings', 'keepLesson',
  'unsavedAnswers', 'parseListing'].forEach(function (name) { test[name] = forward(name); });
