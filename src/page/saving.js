// What becomes of a score file the lesson has saved: kept in the store,
// shown in the panel, told to the other tabs, then sent to the class folder.
// Also the start of all of it, once the lesson's folder is there.

import { newLessonId, sameLessonRun, stationId } from './server_names.js';

// `store`, `folder`, `sender`, `panel`, `reportView`: the modules of the same
// names; `forget(name)`: drops a file from the lesson's own folder.
export function makeSaving(store, folder, sender, panel, reportView, forget, say) {
  var channel = null;
  // The lesson runs of this page by score file name: { lesson, number, bytes }.
  // A run ends with the page, so none is kept beyond it.
  var runs = new Map();

  // Where a save waits for the class folder: a later save of the same run
  // (its log lines extend the last save's) is that lesson's next number,
  // anything else a new lesson.
  function queueFor(name, bytes) {
    var run = runs.get(name);
    if (run && sameLessonRun(run.bytes, bytes)) {
      run.number++;
      run.bytes = bytes;
    } else {
      run = { lesson: newLessonId(), number: 1, bytes: bytes };
      runs.set(name, run);
    }
    var station = stationId();
    return { key: name.replace(/\.ZF2$/i, '') + '~' + station + '~' + run.lesson, station: station,
      lesson: run.lesson, number: run.number };
  }

  function announce() {
    if (channel) channel.postMessage('changed');
  }

  function removeSent() {
    return store.removeSent().then(function (names) {
      names.forEach(forget);
      announce();
      return panel.refresh();
    });
  }

  // Opens the store and the settings, and resolves at once: the lesson's
  // first screen waits for neither (a save waits for both).
  function start() {
    if (typeof BroadcastChannel === 'function') {
      channel = new BroadcastChannel('zafirek2-scores');
      channel.onmessage = function () { panel.refresh(); };  // another tab saved or sent
    }
    sender.onstatus = function (status) { panel.setStatus(status.state, status.text); };
    sender.onchange = function () {
      announce();
      panel.refresh();
    };
    sender.onnumber = function (lesson, number) {
      runs.forEach(function (run) {
        if (run.lesson === lesson && run.number < number) run.number = number;
      });
    };
    sender.start();
    panel.start();
    panel.wire({ openReport: reportView.open, downloadAll: reportView.downloadAll, removeSent: removeSent });
    reportView.start();
    var opened = store.open().then(function (kept) {
      if (!kept) panel.showStorageNote();
    });
    folder.load().then(function () {
      if (folder.problem) panel.setStatus('settings', folder.problem);
      else if (folder.url) panel.setStatus('ready', say('Each score file saved here is also sent to the class folder.'));
      return opened;
    }).then(function () {
      panel.refresh();
      return sender.send();  // what an earlier visit left waiting
    });
    return Promise.resolve();
  }

  // Keeps a file the lesson has just saved; resolves with null or the error.
  // A file the store refused is still offered from the page's memory and
  // sent to the class folder from there, so the scores are never lost.
  function keep(name, bytes) {
    return folder.load().then(function () {
      return store.save(name, bytes, folder.url ? queueFor(name, bytes) : null);
    }).then(function () {
      panel.showSaved(name, bytes);
      announce();
      panel.refresh();
      sender.saved(name);
      return null;
    }, function (error) {
      panel.offerUnkept(name, bytes);
      sender.saved(name);
      return error || new Error('not kept');
    });
  }

  return { start: start, keep: keep };
}
