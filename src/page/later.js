// The page beyond the lesson's first frame, made once that frame is drawn:
// the store, the class folder, the panel, the class report, leaving, the
// touch keys, the screen as text, the page's markup in the teacher's
// language and being installable.
// Its own script (zafirek2-page.js) beside the lesson's, so that the first
// frame waits neither for its bytes nor for its work; the composition root
// (main.js) loads it and hands it what the lesson has said so far.
import { folderFromSettings, makeClassFolder } from './class_folder.js';
import { setRequestTimeLimit } from './http.js';
import { startLeaving } from './leaving.js';
import { startOffline } from './offline.js';
import { makePanel } from './panel.js';
import { makeReportModule } from './report_module.js';
import { makeReportView } from './report_view.js';
import { makeSaving } from './saving.js';
import { makeScreenText } from './screen_text.js';
import { makeSender } from './sending.js';
import { makeStore } from './store.js';
import { makeTexts } from './texts.js';
import { makeTouch } from './touch.js';

// This script's build, which must be the lesson's (cmake/web_build_id.mjs).
export var build = 'ZAFIREK_BUILD_ID_UNSET';

// `host`: what the lesson's host gave the page's start (main.js);
// `fitScreen`: fits the screen again (screen_fit.js); `offline`: whether
// the page is to be installable and offline. Resolves with what the root
// forwards the lesson's calls to, once the store and the settings are on
// their way.
export function startLater(host, fitScreen, offline) {
  // The page's texts of this script's own: a failure its modules make is
  // said by its say.
  var say = makeTexts(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
  say.translatePage(document);
  if (offline) startOffline();
  var store = makeStore(host.scoreDir);
  var folder = makeClassFolder(host.isScoreName, say);
  var sender = makeSender(folder, store, say);
  var panel = makePanel(store, folder, say);
  var reportView = makeReportView(store, folder, makeReportModule(host.report), panel.showMessage, say);
  var saving = makeSaving(store, folder, sender, panel, reportView, say);
  startLeaving(host.keepLesson, host.unsavedAnswers);

  var touch = null;
  var screenText = makeScreenText(function (line) {
    if (touch) touch.showLine(line);
  });

  var later = {
    keep: saving.keep,
    // `sendKey(name)` gives the lesson one key (a KeyboardEvent.key), true when queued.
    startTouch: function (sendKey) {
      touch = makeTouch(sendKey, fitScreen);
      touch.start();
    },
    expectInput: function (kind) {
      if (touch) touch.expectInput(kind);
    },
    presentText: function (shown) {
      try {
        screenText.show(shown);
      } catch (error) {
        console.error(error);  // the lesson goes on without its text rather than stop
      }
    },
    test: {
      setRequestTimeLimit: setRequestTimeLimit,
      retryScheduled: function () { return sender.retryScheduled(); },
      send: function () { return sender.send(); },
      save: function (name, bytes, queue) { return store.save(name, bytes, queue); },
      refresh: function () { return panel.refresh(); },
      folderFromSettings: function (text, pageUrl) { return folderFromSettings(text, pageUrl, say); },
      keepLesson: function () { return host.keepLesson(); },
      unsavedAnswers: function () { return host.unsavedAnswers(); },
      parseListing: function (xmlText, folderUrl) { return folder.parseListing(xmlText, folderUrl); },
    },
  };
  return saving.start().then(function () { return later; });
}
