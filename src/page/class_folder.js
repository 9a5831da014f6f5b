// The class folder: a WebDAV folder on the school's own web server, named
// by zafirek2-settings.json beside the page. Saves are sent there (see
// sending.js); the teacher's report reads it back with PROPFIND and GET.
// Whatever the server answers is outside input: parsed as XML, held to size
// limits, and taken only from inside the folder. A read that fails rejects
// with a Problem (texts.js) of http.js's kinds or of the folder's own:
// 'login' (401), 'refused' (403), 'unreadable' (another status), 'unreachable',
// 'redirected', 'not-webdav', 'too-many' (files), 'too-large-together'.
import { credentialsFor, httpStatus, readLimited, withTimeout } from './http.js';
import { byName } from './store.js';
import { Problem } from './texts.js';

var SETTINGS_FILE = 'zafirek2-settings.json';
var MAX_SETTINGS_BYTES = 16 * 1024;
var MAX_LISTING_BYTES = 2 * 1024 * 1024;
var MAX_FILE_BYTES = 64 * 1024;
var MAX_FILES = 2000;
var MAX_TOTAL_BYTES = 32 * 1024 * 1024;

var REMEMBERED = 'zafirek2-class-folder';

// A failure that ends the whole read: the others leave out one file.
var ENDS_THE_READ = ['redirected', 'too-large-together'];

// The folder named by the settings, or a reason why none is used, in the
// teacher's language (`say`, texts.js).
export function folderFromSettings(text, pageUrl, say) {
  var settings;
  try {
    settings = JSON.parse(text);
  } catch (e) {
    return { problem: say('{1} is not valid JSON: no class folder is used.', SETTINGS_FILE) };
  }
  var value = settings && settings.classFolder;
  if (value === undefined || value === null || value === '') return { url: null };
  if (typeof value !== 'string') return { problem: say('classFolder in {1} is not text: no class folder is used.', SETTINGS_FILE) };
  var url;
  try {
    url = new URL(value, pageUrl);
  } catch (e) {
    return { problem: say('classFolder in {1} is not a URL: no class folder is used.', SETTINGS_FILE) };
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') {
    return { problem: say('classFolder in {1} must be an http or https URL.', SETTINGS_FILE) };
  }
  if (url.username || url.password) {
    return { problem: say('classFolder in {1} must not hold a user name or password.', SETTINGS_FILE) };
  }
  url.search = '';
  url.hash = '';
  if (!url.pathname.endsWith('/')) url.pathname += '/';
  return { url: url.href };
}

// `lessonNameRule(name)`: whether the lesson would take a file of that name
// as a score file; `say`: the page's texts (texts.js).
export function makeClassFolder(lessonNameRule, say) {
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

  // A file's failure, for the list of files not read.
  function fileProblem(name, error) {
    return name + ': ' + (error instanceof Problem ? say.problem(error) : say('not read'));
  }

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
          folder.problem = say('{1} could not be read ({2}): no class folder is used.', SETTINGS_FILE, httpStatus(response.status, say));
          return null;
        }
        return readLimited(response, MAX_SETTINGS_BYTES, SETTINGS_FILE).then(function (bytes) {
          var found = folderFromSettings(new TextDecoder().decode(bytes), settingsUrl, say);
          folder.problem = found.problem || '';
          folder.url = found.url || null;
          remember(folder.url);
          return folder.url;
        }, function (error) {
          // Too large or cut off: named, never taken in part.
          folder.problem = say('{1}: no class folder is used.', say.problem(error));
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
        var error = refusal(response.status, say('the list of files'), say);
        error.signIn = asksForSignIn(response, folderUrl);
        throw error;
      }
      return readLimited(response, MAX_LISTING_BYTES, say('The class folder\'s listing'));
    }, function (error) {
      if (error instanceof Problem && error.kind === 'timeout') {
        throw new Problem('unreachable', 'The class folder\'s server cannot be reached ({1}).', say.problem(error));
      }
      throw new Problem('unreachable', 'The class folder\'s server cannot be reached.');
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
              throw refusal(response.status, entry.name, say);
            }
            return readLimited(response, MAX_FILE_BYTES, entry.name);
          })
          .then(function (bytes) {
            total += bytes.length;
            if (total > MAX_TOTAL_BYTES) throw new Problem('too-large-together', 'The class folder\'s files are too large together.');
            files.push({ name: entry.name, bytes: bytes });
          }, function (error) {
            if (error instanceof Problem && ENDS_THE_READ.indexOf(error.kind) >= 0) throw error;
            problems.push(fileProblem(entry.name, error));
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
    throw new Problem('not-webdav', 'The class folder gave a listing that is not a WebDAV answer.');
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
    if (files.length > MAX_FILES) throw new Problem('too-many', 'The class folder holds more than {1} score files.', MAX_FILES);
  }
  return files.sort(byName);
}

// `what`: the file, or the list of files, in the teacher's language.
function refusal(status, what, say) {
  if (status === 401) {
    return new Problem('login', 'The class folder asks for the teacher\'s login ({1}): {2} was not read.', httpStatus(status, say), what);
  }
  if (status === 403) {
    return new Problem('refused', 'The class folder refused to be read here ({1}): this station may only send files.', httpStatus(status, say));
  }
  return new Problem('unreadable', 'The class folder could not be read ({1}).', httpStatus(status, say));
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
      throw new Problem('redirected', 'The class folder sent the page elsewhere ({1}): not followed.', arrived.origin);
    }
  }
  return response;
}
