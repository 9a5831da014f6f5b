// Sending each save to the class folder: the files that wait (the store's
// outbox) go with PUT, one tab at a time and in order, and are tried again
// on 'online', at the next save and at load. A timer runs only while
// something waits.
import { credentialsFor, httpStatus, withTimeout } from './http.js';

var RETRY_FIRST_MS = 2000;
var RETRY_LAST_MS = 30000;       // the server is down: it may come back any moment
var REFUSED_RETRY_MS = 300000;   // refused or a login needed: the technician must act
var LOCK_NAME = 'zafirek2-class-folder';

// `folder`: where to (class_folder.js); `store`: what waits (store.js).
export function makeSender(folder, store) {
  var sender = {
    onstatus: null,     // called with { state, text, name } after each attempt
    onchange: null,     // called when kept files may have changed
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

  function waitingText(name, why, count) {
    var others = count > 1 ? ' (' + count + ' files wait)' : '';
    return name + ' waits to be sent to the class folder: ' + why + '. It is kept in this browser' + others + '.';
  }

  // One PUT of one queued file; resolves with what became of it.
  function put(entry) {
    var url = fileUrl(entry.name);
    return withTimeout(url, {
      method: 'PUT',
      body: entry.bytes,
      headers: { 'Content-Type': 'application/octet-stream' },
      credentials: credentialsFor(url),
      redirect: 'error',  // a redirected PUT would send the file somewhere else
      cache: 'no-store',
    }).then(function (response) {
      if (response.ok) return { sent: true };
      if (response.status === 401) return { state: 'login', status: response.status };
      if (response.status >= 500 && response.status !== 507) return { state: 'waiting', status: response.status, server: true };
      return { state: 'refused', status: response.status };
    }, function () {
      return { state: 'waiting', unreachable: true };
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
        entries.forEach(function (entry, index) {
          chain = chain.then(function () {
            if (outcome.stop) {
              outcome.left++;
              return;
            }
            if (index === 0) report('sending', 'Sending ' + entry.name + ' to the class folder…', entry.name);
            return put(entry).then(function (result) {
              outcome.results.push({ entry: entry, result: result });
              if (result.sent) return store.markSent(entry);
              outcome.left++;
              if (result.state === 'waiting') outcome.stop = true;  // the others would fail alike
            });
          });
        });
        return chain.then(function () {
          // Told: the last save when it waits, else any file that waits, else the last sent.
          var mine = outcome.results.filter(function (r) { return r.entry.name === lastName; })[0];
          var failed = outcome.results.filter(function (r) { return !r.result.sent; })[0];
          outcome.last = (mine && !mine.result.sent ? mine : failed) || mine || outcome.results[outcome.results.length - 1] || null;
          return outcome;
        });
      });
    });
  }

  function describe(outcome) {
    if (!outcome.last) return;
    var name = outcome.last.entry.name;
    var result = outcome.last.result;
    if (result.sent) {
      report('sent', name + ' has reached the class folder.', name);
      return;
    }
    if (result.state === 'login') {
      report('login', waitingText(name, 'the class folder asks for a login (' + httpStatus(result.status) + ')', outcome.left), name);
    } else if (result.state === 'refused') {
      report('refused', name + ' was refused by the class folder (' + httpStatus(result.status) + '). It is kept in this browser' +
        (outcome.left > 1 ? ' (' + outcome.left + ' files wait)' : '') + '.', name);
    } else if (result.server) {
      report('waiting', waitingText(name, 'the server answered ' + httpStatus(result.status), outcome.left), name);
    } else if (navigator.onLine === false) {
      report('waiting', waitingText(name, 'this computer is offline', outcome.left), name);
    } else {
      report('waiting', waitingText(name, 'the server cannot be reached', outcome.left), name);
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
