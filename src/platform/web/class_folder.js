// The class folder: a WebDAV folder on the school's own web server, named
// by zafirek2-settings.json beside the page. Every save is sent there with
// PUT; the teacher's report reads it back with PROPFIND and GET. Whatever
// the server answers is outside input: parsed as XML, held to size limits,
// and taken only from inside the folder.
var ZafirekFolder = (function () {
  var SETTINGS_FILE = 'zafirek2-settings.json';
  var MAX_SETTINGS_BYTES = 16 * 1024;
  var MAX_LISTING_BYTES = 2 * 1024 * 1024;
  var MAX_FILE_BYTES = 64 * 1024;
  var MAX_FILES = 2000;
  var MAX_TOTAL_BYTES = 32 * 1024 * 1024;
  var REQUEST_TIMEOUT_MS = 30000;
  var RETRY_FIRST_MS = 2000;
  var RETRY_LAST_MS = 30000;       // the server is down: it may come back any moment
  var REFUSED_RETRY_MS = 300000;   // refused or a login needed: the technician must act
  var LOCK_NAME = 'zafirek2-class-folder';
  var STATUS_TEXT = {
    400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found',
    405: 'Method Not Allowed', 409: 'Conflict', 411: 'Length Required', 413: 'Content Too Large',
    414: 'URI Too Long', 415: 'Unsupported Media Type', 423: 'Locked', 500: 'Internal Server Error',
    502: 'Bad Gateway', 503: 'Service Unavailable', 504: 'Gateway Timeout', 507: 'Insufficient Storage',
  };

  var folder = {
    url: null,          // the folder, ending in '/', or null: no class folder
    problem: '',        // why a settings file gave no folder
    ready: null,        // settles once the settings are known
    onstatus: null,     // called with { state, text, name } after each attempt
    onchange: null,     // called when kept files may have changed
    retryTimer: null,   // set only while files wait to be sent
    retryMs: RETRY_FIRST_MS,
    running: false,
    again: false,
    lastName: '',
  };

  // A score file's name as the lesson writes it and the report tool reads it.
  folder.isScoreName = function (name) {
    return typeof name === 'string' && name.length <= 64 && /^![^\/\\\u0000-\u001f\u007f]*\.zf2$/i.test(name);
  };

  function httpStatus(status) {
    return 'HTTP ' + status + (STATUS_TEXT[status] ? ' ' + STATUS_TEXT[status] : '');
  }

  function sameOrigin(url) {
    return new URL(url).origin === location.origin;
  }

  // Credentials go only to the page's own origin: a folder elsewhere is
  // written anonymously, and a redirect away from the origin carries none.
  function credentialsFor(url) {
    return sameOrigin(url) ? 'same-origin' : 'omit';
  }

  function withTimeout(url, init) {
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = controller ? setTimeout(function () { controller.abort(); }, REQUEST_TIMEOUT_MS) : null;
    if (controller) init.signal = controller.signal;
    return fetch(url, init).then(function (response) {
      if (timer) clearTimeout(timer);
      return response;
    }, function (error) {
      if (timer) clearTimeout(timer);
      throw error;
    });
  }

  // The body, refused once it passes `limit` bytes.
  function readLimited(response, limit, what) {
    var declared = Number(response.headers.get('Content-Length'));
    if (declared > limit) return Promise.reject(new Error(what + ' is too large (' + declared + ' bytes)'));
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function (buffer) {
        if (buffer.byteLength > limit) throw new Error(what + ' is too large');
        return new Uint8Array(buffer);
      });
    }
    var reader = response.body.getReader();
    var parts = [];
    var size = 0;
    function next() {
      return reader.read().then(function (chunk) {
        if (chunk.done) {
          var bytes = new Uint8Array(size);
          var at = 0;
          parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
          return bytes;
        }
        size += chunk.value.length;
        if (size > limit) {
          reader.cancel().catch(function () {});
          throw new Error(what + ' is too large (more than ' + limit + ' bytes)');
        }
        parts.push(chunk.value);
        return next();
      });
    }
    return next();
  }

  // The folder named by the settings, or a reason why none is used.
  folder.folderFromSettings = function (text, pageUrl) {
    var settings;
    try {
      settings = JSON.parse(text);
    } catch (e) {
      return { problem: SETTINGS_FILE + ' is not valid JSON: no class folder is used.' };
    }
    var value = settings && settings.classFolder;
    if (value === undefined || value === null || value === '') return { url: null };
    if (typeof value !== 'string') return { problem: 'classFolder in ' + SETTINGS_FILE + ' is not text: no class folder is used.' };
    var url;
    try {
      url = new URL(value, pageUrl);
    } catch (e) {
      return { problem: 'classFolder in ' + SETTINGS_FILE + ' is not a URL: no class folder is used.' };
    }
    if (url.protocol !== 'https:' && url.protocol !== 'http:') {
      return { problem: 'classFolder in ' + SETTINGS_FILE + ' must be an http or https URL.' };
    }
    if (url.username || url.password) {
      return { problem: 'classFolder in ' + SETTINGS_FILE + ' must not hold a user name or password.' };
    }
    url.search = '';
    url.hash = '';
    if (!url.pathname.endsWith('/')) url.pathname += '/';
    return { url: url.href };
  };

  // Reads the settings beside the page, from the network every time so that
  // a change takes effect at the next load. A page from a disk has none.
  folder.load = function () {
    if (folder.ready) return folder.ready;
    if (location.protocol !== 'http:' && location.protocol !== 'https:') {
      folder.ready = Promise.resolve(null);
      return folder.ready;
    }
    var settingsUrl = new URL(SETTINGS_FILE, location.href).href;
    folder.ready = withTimeout(settingsUrl, { cache: 'no-store', credentials: 'same-origin', redirect: 'error' })
      .then(function (response) {
        if (response.status === 404 || response.status === 410) {
          remember(null);
          return null;
        }
        if (!response.ok) {
          folder.problem = SETTINGS_FILE + ' could not be read (' + httpStatus(response.status) + '): no class folder is used.';
          return null;
        }
        return readLimited(response, MAX_SETTINGS_BYTES, SETTINGS_FILE).then(function (bytes) {
          var found = folder.folderFromSettings(new TextDecoder().decode(bytes), settingsUrl);
          folder.problem = found.problem || '';
          folder.url = found.url || null;
          remember(folder.url);
          return folder.url;
        });
      })
      .catch(function () {
        // No server to ask (a page loaded while the network is down): the
        // folder of the last visit, so that this visit's saves still queue.
        folder.url = remembered();
        return folder.url;
      });
    return folder.ready;
  };

  var REMEMBERED = 'zafirek2-class-folder';

  function remember(url) {
    try {
      if (url) localStorage.setItem(REMEMBERED, url);
      else localStorage.removeItem(REMEMBERED);
    } catch (e) { /* no storage: nothing remembered */ }
  }

  function remembered() {
    try {
      var url = localStorage.getItem(REMEMBERED);
      return url && new URL(url).origin === location.origin ? url : null;
    } catch (e) {
      return null;
    }
  }

  function fileUrl(name) {
    return folder.url + encodeURIComponent(name);
  }

  function report(state, text, name) {
    if (folder.onstatus) folder.onstatus({ state: state, text: text, name: name || '' });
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
      // Create-only: the class folder never lets a file be replaced.
      headers: { 'Content-Type': 'application/octet-stream', 'If-None-Match': '*' },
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
      return ZafirekStore.waiting().then(function (entries) {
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
              if (result.sent) return ZafirekStore.markSent(entry);
              outcome.left++;
              if (result.state === 'waiting') outcome.stop = true;  // the others would fail alike
            });
          });
        });
        return chain.then(function () {
          // Told: the last save when it waits, else any file that waits, else the last sent.
          var mine = outcome.results.filter(function (r) { return r.entry.name === folder.lastName; })[0];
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
    if (folder.retryTimer !== null) clearTimeout(folder.retryTimer);
    folder.retryTimer = null;
    if (outcome.left === 0) {
      folder.retryMs = RETRY_FIRST_MS;
      return;  // nothing waits: no timer at all
    }
    if (navigator.onLine === false) return;  // the 'online' event sends
    var delay = outcome.stop ? folder.retryMs : REFUSED_RETRY_MS;
    folder.retryMs = Math.min(folder.retryMs * 2, RETRY_LAST_MS);
    folder.retryTimer = setTimeout(function () {
      folder.retryTimer = null;
      folder.send();
    }, delay);
  }

  // Sends what waits, now: at load, after each save, when the network comes back.
  folder.send = function () {
    if (!folder.url) return Promise.resolve();
    if (folder.running) {
      folder.again = true;
      return folder.running;
    }
    folder.again = false;
    folder.running = sendQueued().then(function (outcome) {
      describe(outcome);
      scheduleRetry(outcome);
      if (folder.onchange) folder.onchange();
    }, function () {
      scheduleRetry({ left: 1, stop: true });
    }).then(function () {
      folder.running = false;
      if (folder.again) return folder.send();
    });
    return folder.running;
  };

  folder.saved = function (name) {
    folder.lastName = name;
    folder.retryMs = RETRY_FIRST_MS;
    return folder.send();
  };

  window.addEventListener('online', function () {
    folder.retryMs = RETRY_FIRST_MS;
    folder.send();
  });

  function FolderError(message) {
    this.message = message;
  }

  function decodedSegments(pathname) {
    return pathname.split('/').map(function (segment) {
      try {
        return decodeURIComponent(segment);
      } catch (e) {
        return null;
      }
    });
  }

  // The score files a PROPFIND answer names directly inside the folder, as
  // [{ name, url }]; anything else it names is left out.
  folder.parseListing = function (xmlText, folderUrl) {
    var documentXml = new DOMParser().parseFromString(xmlText, 'application/xml');
    if (documentXml.getElementsByTagName('parsererror').length > 0 || !documentXml.documentElement ||
        documentXml.documentElement.namespaceURI !== 'DAV:' || documentXml.documentElement.localName !== 'multistatus') {
      throw new FolderError('The class folder gave a listing that is not a WebDAV answer.');
    }
    var base = new URL(folderUrl);
    var baseSegments = decodedSegments(base.pathname);  // ends in '' after the last '/'
    var seen = new Set();
    var files = [];
    var responses = documentXml.getElementsByTagNameNS('DAV:', 'response');
    for (var i = 0; i < responses.length; i++) {
      var hrefs = responses[i].getElementsByTagNameNS('DAV:', 'href');
      if (hrefs.length !== 1) continue;
      var url;
      try {
        url = new URL(hrefs[0].textContent.trim(), base);
      } catch (e) {
        continue;
      }
      if (url.origin !== base.origin || url.search || url.hash) continue;
      var segments = decodedSegments(url.pathname);
      if (segments.length !== baseSegments.length || segments.indexOf(null) >= 0) continue;
      var inside = true;
      for (var s = 0; s < baseSegments.length - 1; s++) {
        if (segments[s] !== baseSegments[s]) inside = false;
      }
      var name = segments[segments.length - 1];
      if (!inside || !folder.isScoreName(name) || seen.has(name)) continue;
      if (responses[i].getElementsByTagNameNS('DAV:', 'collection').length > 0) continue;
      seen.add(name);
      files.push({ name: name, url: base.href + encodeURIComponent(name) });
      if (files.length > MAX_FILES) throw new FolderError('The class folder holds more than ' + MAX_FILES + ' score files.');
    }
    return files.sort(ZafirekStore.byName);
  };

  function refusal(status, what) {
    if (status === 401) return new FolderError('The class folder asks for the teacher\'s login (' + httpStatus(status) + '): ' + what + ' was not read.');
    if (status === 403) return new FolderError('The class folder refused to be read here (' + httpStatus(status) + '): this station may only send files.');
    return new FolderError('The class folder could not be read (' + httpStatus(status) + ').');
  }

  // A response that arrived from outside the folder (a redirect) is not used.
  function checkedResponse(response, folderUrl) {
    if (response.redirected) {
      var arrived = new URL(response.url);
      var base = new URL(folderUrl);
      if (arrived.origin !== base.origin || !arrived.pathname.startsWith(base.pathname)) {
        throw new FolderError('The class folder sent the page elsewhere (' + arrived.origin + '): not followed.');
      }
    }
    return response;
  }

  // Every score file of the class folder as { files: [{name, bytes}], problems: [text] }.
  folder.readAll = function () {
    var folderUrl = folder.url;
    var body = '<?xml version="1.0" encoding="utf-8"?>\n' +
      '<propfind xmlns="DAV:"><prop><resourcetype/><getcontentlength/></prop></propfind>';
    return withTimeout(folderUrl, {
      method: 'PROPFIND',
      headers: { 'Depth': '1', 'Content-Type': 'application/xml; charset=utf-8' },
      body: body,
      credentials: credentialsFor(folderUrl),
      cache: 'no-store',
    }).then(function (response) {
      checkedResponse(response, folderUrl);
      if (response.status !== 207) throw refusal(response.status, 'the list of files');
      return readLimited(response, MAX_LISTING_BYTES, 'The class folder\'s listing');
    }, function () {
      throw new FolderError('The class folder\'s server cannot be reached.');
    }).then(function (bytes) {
      var entries = folder.parseListing(new TextDecoder().decode(bytes), folderUrl);
      var files = [];
      var problems = [];
      var total = 0;
      var next = 0;
      function worker() {
        if (next >= entries.length) return Promise.resolve();
        var entry = entries[next++];
        return withTimeout(entry.url, { credentials: credentialsFor(entry.url), cache: 'no-store' })
          .then(function (response) {
            checkedResponse(response, folderUrl);
            if (!response.ok) throw refusal(response.status, entry.name);
            return readLimited(response, MAX_FILE_BYTES, entry.name);
          })
          .then(function (bytes) {
            total += bytes.length;
            if (total > MAX_TOTAL_BYTES) throw new FolderError('The class folder\'s files are too large together.');
            files.push({ name: entry.name, bytes: bytes });
          }, function (error) {
            if (error instanceof FolderError && /elsewhere|together/.test(error.message)) throw error;
            problems.push(entry.name + ': ' + (error && error.message ? error.message : 'not read'));
          })
          .then(worker);
      }
      var workers = [];
      for (var w = 0; w < 6; w++) workers.push(worker());
      return Promise.all(workers).then(function () {
        files.sort(ZafirekStore.byName);
        return { files: files, problems: problems };
      });
    });
  };

  folder.FolderError = FolderError;

  // Files as one zip (stored, not compressed: score files are small).
  folder.zip = function (files, when) {
    var table = folder.crcTable || (folder.crcTable = (function () {
      var t = new Uint32Array(256);
      for (var n = 0; n < 256; n++) {
        var c = n;
        for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        t[n] = c >>> 0;
      }
      return t;
    })());
    function crc32(bytes) {
      var c = 0xFFFFFFFF;
      for (var i = 0; i < bytes.length; i++) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
      return (c ^ 0xFFFFFFFF) >>> 0;
    }
    var date = when || new Date();
    var dosTime = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
    var dosDate = ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
    var encoder = new TextEncoder();
    var locals = [];
    var centrals = [];
    var offset = 0;
    files.forEach(function (file) {
      var name = encoder.encode(file.name);
      var crc = crc32(file.bytes);
      var local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 20, true);
      local.setUint16(6, 0x0800, true);  // names in UTF-8
      local.setUint16(8, 0, true);
      local.setUint16(10, dosTime, true);
      local.setUint16(12, dosDate, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, file.bytes.length, true);
      local.setUint32(22, file.bytes.length, true);
      local.setUint16(26, name.length, true);
      local.setUint16(28, 0, true);
      var central = new DataView(new ArrayBuffer(46));
      central.setUint32(0, 0x02014b50, true);
      central.setUint16(4, 20, true);
      central.setUint16(6, 20, true);
      central.setUint16(8, 0x0800, true);
      central.setUint16(10, 0, true);
      central.setUint16(12, dosTime, true);
      central.setUint16(14, dosDate, true);
      central.setUint32(16, crc, true);
      central.setUint32(20, file.bytes.length, true);
      central.setUint32(24, file.bytes.length, true);
      central.setUint16(28, name.length, true);
      central.setUint32(42, offset, true);
      locals.push(new Uint8Array(local.buffer), name, file.bytes);
      centrals.push(new Uint8Array(central.buffer), name);
      offset += 30 + name.length + file.bytes.length;
    });
    var centralSize = centrals.reduce(function (sum, part) { return sum + part.length; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob(locals.concat(centrals, [new Uint8Array(end.buffer)]), { type: 'application/zip' });
  };

  return folder;
})();
