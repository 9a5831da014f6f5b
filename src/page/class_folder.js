// The class folder: a WebDAV folder on the school's own web server, named
// by zafirek2-settings.json beside the page. Saves are sent there (see
// sending.js); the teacher's report reads it back with PROPFIND and GET.
// Whatever the server answers is outside input: parsed as XML, held to size
// limits, and taken only from inside the folder.
import { credentialsFor, httpStatus, readLimited, withTimeout } from './http.js';
import { byName } from './store.js';

var SETTINGS_FILE = 'zafirek2-settings.json';
var MAX_SETTINGS_BYTES = 16 * 1024;
var MAX_LISTING_BYTES = 2 * 1024 * 1024;
var MAX_FILE_BYTES = 64 * 1024;
var MAX_FILES = 2000;
var MAX_TOTAL_BYTES = 32 * 1024 * 1024;

var REMEMBERED = 'zafirek2-class-folder';

// A failure of reading the folder, as the teacher reads it.
export function FolderError(message) {
  this.message = message;
}

// The folder named by the settings, or a reason why none is used.
export function folderFromSettings(text, pageUrl) {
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
}

// `lessonNameRule(name)`: whether the lesson would take a file of that name
// as a score file.
export function makeClassFolder(lessonNameRule) {
  // A name from the server: a score file's by the lesson's rule, and nothing
  // that could make it a path or reach a terminal.
  function isScoreName(name) {
    return typeof name === 'string' && name.length <= 64 && !/[\/\\\u0000-\u001f\u007f]/.test(name) && lessonNameRule(name);
  }

  var folder = {
    url: null,      // the folder, ending in '/', or null: no class folder
    problem: '',    // why a settings file gave no folder
    ready: null,    // settles once the settings are known
  };

  folder.parseListing = function (xmlText, folderUrl) {
    return parseListing(xmlText, folderUrl, isScoreName);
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
    folder.ready = withTimeout(settingsUrl, { cache: 'no-store', credentials: 'same-origin', redirect: 'error' }, true)
      .then(function (response) {
        if (!response.ok) {
          response.stopTimer();
          if (response.status === 404 || response.status === 410) {
            remember(null);
            return null;
          }
          folder.problem = SETTINGS_FILE + ' could not be read (' + httpStatus(response.status) + '): no class folder is used.';
          return null;
        }
        return readLimited(response, MAX_SETTINGS_BYTES, SETTINGS_FILE).then(function (bytes) {
          var found = folderFromSettings(new TextDecoder().decode(bytes), settingsUrl);
          folder.problem = found.problem || '';
          folder.url = found.url || null;
          remember(folder.url);
          return folder.url;
        }, function (error) {
          // Too large or cut off: named, never taken in part.
          folder.problem = error.message + ': no class folder is used.';
          return null;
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
    }, true).then(function (response) {
      checkedResponse(response, folderUrl);
      if (response.status !== 207) {
        response.stopTimer();
        var error = refusal(response.status, 'the list of files');
        error.signIn = asksForSignIn(response, folderUrl);
        throw error;
      }
      return readLimited(response, MAX_LISTING_BYTES, 'The class folder\'s listing');
    }, function (error) {
      throw new FolderError('The class folder\'s server cannot be reached' +
        (/within/.test(error && error.message) ? ' (' + error.message + ')' : '') + '.');
    }).then(function (bytes) {
      var entries = parseListing(new TextDecoder().decode(bytes), folderUrl, isScoreName);
      var files = [];
      var problems = [];
      var total = 0;
      var next = 0;
      function worker() {
        if (next >= entries.length) return Promise.resolve();
        var entry = entries[next++];
        return withTimeout(entry.url, { credentials: credentialsFor(entry.url), cache: 'no-store' }, true)
          .then(function (response) {
            checkedResponse(response, folderUrl);
            if (!response.ok) {
              response.stopTimer();
              throw refusal(response.status, entry.name);
            }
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
        files.sort(byName);
        return { files: files, problems: problems };
      });
    });
  };

  return folder;
}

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
export function parseListing(xmlText, folderUrl, isScoreName) {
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
    if (!inside || !isScoreName(name) || seen.has(name)) continue;
    if (responses[i].getElementsByTagNameNS('DAV:', 'collection').length > 0) continue;
    seen.add(name);
    files.push({ name: name, url: base.href + encodeURIComponent(name) });
    if (files.length > MAX_FILES) throw new FolderError('The class folder holds more than ' + MAX_FILES + ' score files.');
  }
  return files.sort(byName);
}

function refusal(status, what) {
  if (status === 401) return new FolderError('The class folder asks for the teacher\'s login (' + httpStatus(status) + '): ' + what + ' was not read.');
  if (status === 403) return new FolderError('The class folder refused to be read here (' + httpStatus(status) + '): this station may only send files.');
  return new FolderError('The class folder could not be read (' + httpStatus(status) + ').');
}

// A 401 with no challenge from a folder on the page's own server: a server
// that keeps teachers' sign-ins itself, by the page's form (teacher_login.js).
function asksForSignIn(response, folderUrl) {
  return response.status === 401 && credentialsFor(folderUrl) === 'same-origin' && !response.headers.get('WWW-Authenticate');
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
