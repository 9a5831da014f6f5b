// The page's composition root: the one place that makes the page's modules,
// in their order, and gives each what it uses. The lesson's host
// (web_library.js) reaches the page only through what this returns, the
// page's one global ZafirekPage; nothing else of the page is global.
import { build, wasmLoader as pairedWasmLoader } from './build_pair.js';
import { folderFromSettings, makeClassFolder } from './class_folder.js';
import { focusOnPage as focusIsOnPage, startKeyboardWay } from './keyboard_way.js';
import { startLeaving } from './leaving.js';
import { startOffline as startOfflinePage } from './offline.js';
import { setRequestTimeLimit } from './http.js';
import { makePanel } from './panel.js';
import { makeReportModule } from './report_module.js';
import { makeReportView } from './report_view.js';
import { makeSaving } from './saving.js';
import { fitScreen, startScreenFit } from './screen_fit.js';
import { makeScreenText } from './screen_text.js';
import { makeSender } from './sending.js';
import { makeStore } from './store.js';
import { makeTexts } from './texts.js';
import { makeTouch } from './touch.js';

// The screen is fitted from the first moment, before the lesson runs,
// the lesson's field has the focus, and the page speaks the teacher's
// language from then on.
startScreenFit();
startKeyboardWay();
var say = makeTexts(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
say.translatePage(document);

var page = null;  // the modules, once the host has started the page

// What the host calls. `host` gives the page what only the lesson knows:
//   scoreDir: the name the lesson's score files were once kept under,
//   isScoreName(name): the lesson's rule for a score file's name,
//   keepLesson(): hands the lesson so far to keep() at once; false when nothing new,
//   unsavedAnswers(): whether leaving now would lose answers,
//   report: the class report's module factory where the page carries it, or null,
//   singleFile: whether this is the single-file page.
export function start(host) {
  var store = makeStore(host.scoreDir);
  var folder = makeClassFolder(host.isScoreName, say);
  var sender = makeSender(folder, store, say);
  var panel = makePanel(store, folder, say);
  var reportView = makeReportView(store, folder, makeReportModule(host.report), panel.showMessage, say);
  var saving = makeSaving(store, folder, sender, panel, reportView, say);
  page = { host: host, store: store, folder: folder, sender: sender, panel: panel, saving: saving };
  startLeaving(host.keepLesson, host.unsavedAnswers);
  return saving.start();
}

// The page's own keys (taps, the device keyboard, the teacher's gesture).
var touch = null;

// Installable and offline, for the page on a web server.
export function startOffline(singleFile) {
  if (!singleFile) startOfflinePage();
}

// What loads the lesson's wasm (emscripten's instantiateWasm): only the one
// of this js's build; null for the single-file page, which carries it inside.
export function wasmLoader() {
  return pairedWasmLoader(say);
}

// Keeps a file the lesson has saved; resolves with null or the store's error.
export function keep(name, bytes) {
  return page.saving.keep(name, bytes);
}

// `sendKey(name)` gives the lesson one key (a KeyboardEvent.key), true when queued.
export function startTouch(sendKey) {
  touch = makeTouch(sendKey, fitScreen);
  touch.start();
}

// What the lesson waits for: 0 nothing, 1 any key, 2 a letter or a line.
export function expectInput(kind) {
  if (touch) touch.expectInput(kind);
}

// The screen as text for a screen reader; the line being typed goes into the field.
var screenText = makeScreenText(function (line) {
  if (touch) touch.showLine(line);
});

// `shown`: the screen's rows and where the lesson waits (screen_text.js).
export function presentText(shown) {
  try {
    screenText.show(shown);
  } catch (error) {
    console.error(error);  // the lesson goes on without its text rather than stop
  }
}

// True while a key belongs to the page's control that has the focus, not to the lesson.
export function focusOnPage() {
  return focusIsOnPage();
}

// For the page's tests: what they may ask and do, not the modules' fields.
export var test = {
  build: build,
  setRequestTimeLimit: setRequestTimeLimit,
  retryScheduled: function () { return page.sender.retryScheduled(); },
  send: function () { return page.sender.send(); },
  save: function (name, bytes, queue) { return page.store.save(name, bytes, queue); },
  refresh: function () { return page.panel.refresh(); },
  folderFromSettings: function (text, pageUrl) { return folderFromSettings(text, pageUrl, say); },
  keepLesson: function () { return page.host.keepLesson(); },
  unsavedAnswers: function () { return page.host.unsavedAnswers(); },
  parseListing: function (xmlText, folderUrl) { return page.folder.parseListing(xmlText, folderUrl); },
};
