// Sending each save to the class folder: the files that wait (the store's
// outbox) go with PUT, one tab at a time and in order, and are tried again
// on 'online', at the next save and at load. A timer runs only while
// something waits.
import { httpStatus, withTimeout } from './http.js';
import { newLessonId, serverName, stationId } from './server_names.js';

var RETRY_FIRST_MS = 2000;
var RETRY_LAST_MS = 30000;       // the server is down: it may come back any moment
var REFUSED_RETRY_MS = 300000;   // refused or a login needed: the technician must act
var LOCK_NAME = 'zafirek2-class-folder';
var MAX_TAKEN = 100;             // names taken in a row before the folder counts as refusing

// `folder`: where to (class_folder.js); `store`: what waits (store.js).
export function makeSender(folder, store, say) {
  var sender = {
    onstatus: null,     // called with { state, text, name } after each attempt
    onchange: null,     // called when kept files may have changed
    onnumber: null,     // called with (lesson, number) when a save moves on to a later number
  };
  var retryTimer = null;   // set only while files wait to be sent
  var retryMs = RETRY_FIRST_MS;
  var running = false;     // the sending under way, or false
  var again = false;       // send once more when it is done
  var lastName = '';       // the last save of this page

  function fileUrl(name) {
    return folder.url + encodeURIComponent(name);
  }

  function report(state, text, name) {
    if (sender.onstatus) sender.onstatus({ state: state, text: text, name: name || '' });
  }

  // Where the file is meanwhile: kept in the store, or, when the store
  // refused it, only in this page and its download.
  function whereText(entry, count) {
    if (entry.unkept) return say(' This browser could not keep it: download it now.');
    return count > 1 ? say(' It is kept in this browser ({1} files wait).', count) : say(' It is kept in this browser.');
  }

  function waitingText(entry, why, count) {
    return say('{1} waits to be sent to the class folder: {2}.', entry.file, why) + whereText(entry, count);
  }

  // One PUT of one queued file under its name in the folder; resolves with
  // what became of it. Only 201 or 204 means the server stored it.
  function put(entry) {
    var name = serverName(entry.file, entry.station, entry.lesson, entry.number);
    var url = fileUrl(name);
    return withTimeout(url, {
      method: 'PUT',
      body: entry.bytes,
      // Create-only: the class folder never lets a file be replaced.
      headers: { 'Content-Type': 'application/octet-stream', 'If-None-Match': '*' },
      // No login is ever sent, so no answer opens the browser's login dialog.
      credentials: 'omit',
      redirect: 'manual',  // a redirected PUT would send the file somewhere else
      cache: 'no-store',
    }).then(function (response) {
      if (response.status === 201 || response.status === 204) return { sent: true, storedAs: name };
      if (response.status === 412) return { taken: true };
      if (response.type === 'opaqueredirect' || (response.status >= 300 && response.status < 400)) {
        return { state: 'refused', why: say('the server sent it elsewhere (a redirect), so it was not stored') };
      }
      if (response.status === 401) return { state: 'login', status: response.status };
      if (response.status >= 500 && response.status !== 507) return { state: 'waiting', status: response.status, server: true };
      if (response.ok) {
        return { state: 'refused', why: (response.headers.get('Content-Type') || '').indexOf('html') >= 0
          ? say('the server answered {1} with a web page, which does not say it stored the file', httpStatus(response.status, say))
          : say('the server answered {1}, which does not say it stored the file', httpStatus(response.status, say)) };
      }
      return { state: 'refused', status: response.status };
    }, function () {
      return { state: 'waiting', unreachable: true };
    });
  }

  // A save queued before saves had names of their own: a lesson of its own.
  function named(entry) {
    if (entry.lesson) return entry;
    return { name: entry.name, file: entry.name, station: stationId(), lesson: newLessonId(), number: 1,
      bytes: entry.bytes, version: entry.version };
  }

  // Puts `entry`, moving on to the next number while the name is taken.
  function putNew(entry, tries) {
    return put(entry).then(function (result) {
      if (!result.taken) return result;
      if (tries >= MAX_TAKEN) return { state: 'refused', why: say('the class folder answered HTTP 412 for {1} names in a row', MAX_TAKEN) };
      entry.number++;
      if (sender.onnumber) sender.onnumber(entry.lesson, entry.number);
      return putNew(entry, tries + 1);
    });
  }

  function withLock(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request(LOCK_NAME, work);
    return work();
  }

  // Sends every queued file, one tab at a time and in order, so that an
  // older copy never lands after a newer one.
  function sendQueued() {
    return withLock(function () {
      return store.waiting().then(function (entries) {
        var outcome = { left: 0, stop: false, results: [] };
        var chain = Promise.resolve();
        entries.map(named).forEach(function (entry, index) {
          chain = chain.then(function () {
            if (outcome.stop) {
              outcome.left++;
              return;
            }
            if (index === 0) report('sending', say('Sending {1} to the class folder…', entry.file), entry.file);
            return putNew(entry, 0).then(function (result) {
              outcome.results.push({ entry: entry, result: result });
              if (result.sent) return store.markSent(entry, result.storedAs);
              outcome.left++;
              if (result.state === 'waiting') outcome.stop = true;  // the others would fail alike
            });
          });
        });
        return chain.then(function () {
          // Told: the last save when it waits, else any file that waits, else the last sent.
          var mine = outcome.results.filter(function (r) { return r.entry.file === lastName; })[0];
          var failed = outcome.results.filter(function (r) { return !r.result.sent; })[0];
          outcome.last = (mine && !mine.result.sent ? mine : failed) || mine || outcome.results[outcome.results.length - 1] || null;
          return outcome;
        });
      });
    });
  }

  function describe(outcome) {
    if (!outcome.last) return;
    var entry = outcome.last.entry;
    var name = entry.file;
    var result = outcome.last.result;
    if (result.sent) {
      report('sent', say('{1} has reached the class folder.', name) + (entry.unkept ? say(' This browser could not keep it.') : ''), name);
      return;
    }
    if (result.state === 'login') {
      report('login', waitingText(entry, say('login needed: the class folder asks for one ({1}), and stations send without one',
        httpStatus(result.status, say)), outcome.left), name);
    } else if (result.why) {
      report('refused', waitingText(entry, result.why, outcome.left), name);
    } else if (result.state === 'refused') {
      report('refused', say('{1} was refused by the class folder ({2}).', name, httpStatus(result.status, say)) +
        whereText(entry, outcome.left), name);
    } else if (result.server) {
      report('waiting', waitingText(entry, say('the server answered {1}', httpStatus(result.status, say)), outcome.left), name);
    } else if (navigator.onLine === false) {
      report('waiting', waitingText(entry, say('this computer is offline'), outcome.left), name);
    } else {
      report('waiting', waitingText(entry, say('the server cannot be reached'), outcome.left), name);
    }
  }

  function scheduleRetry(outcome) {
    if (retryTimer !== null) clearTimeout(retryTimer);
    retryTimer = null;
    if (outcome.left === 0) {
      retryMs = RETRY_FIRST_MS;
      return;  // nothing waits: no timer at all
    }
    if (navigator.onLine === false) return;  // the 'online' event sends
    var delay = outcome.stop ? retryMs : REFUSED_RETRY_MS;
    retryMs = Math.min(retryMs * 2, RETRY_LAST_MS);
    retryTimer = setTimeout(function () {
      retryTimer = null;
      sender.send();
    }, delay);
  }

  // Sends what waits, now: at load, after each save, when the network comes back.
  sender.send = function () {
    if (!folder.url) return Promise.resolve();
    if (running) {
      again = true;
      return running;
    }
    again = false;
    running = sendQueued().then(function (outcome) {
      describe(outcome);
      scheduleRetry(outcome);
      if (sender.onchange) sender.onchange();
    }, function () {
      scheduleRetry({ left: 1, stop: true });
    }).then(function () {
      running = false;
      if (again) return sender.send();
    });
    return running;
  };

  sender.saved = function (name) {
    lastName = name;
    retryMs = RETRY_FIRST_MS;
    return sender.send();
  };

  // Sends when the network comes back.
  sender.start = function () {
    window.addEventListener('online', function () {
      retryMs = RETRY_FIRST_MS;
      sender.send();
    });
  };

  // Whether a retry waits on a timer (only while files wait to be sent).
  sender.retryScheduled = function () {
    return retryTimer !== null;
  };

  return sender;
}
