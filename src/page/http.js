// Requests to the school's web server: a time limit on each, bodies held to
// a size, credentials only for the page's own origin, and a status line as
// the teacher reads it. Whatever the server answers is outside input.
var requestTimeoutMs = 30000;

// The time limit of each request, in ms (the page's tests shorten it).
export function setRequestTimeLimit(ms) {
  requestTimeoutMs = ms;
}
var STATUS_TEXT = {
  400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found',
  405: 'Method Not Allowed', 409: 'Conflict', 411: 'Length Required', 413: 'Content Too Large',
  414: 'URI Too Long', 415: 'Unsupported Media Type', 423: 'Locked', 500: 'Internal Server Error',
  502: 'Bad Gateway', 503: 'Service Unavailable', 504: 'Gateway Timeout', 507: 'Insufficient Storage',
};

export function httpStatus(status) {
  return 'HTTP ' + status + (STATUS_TEXT[status] ? ' ' + STATUS_TEXT[status] : '');
}

function sameOrigin(url) {
  return new URL(url).origin === location.origin;
}

// Credentials go only to the page's own origin: a folder elsewhere is
// written anonymously, and a redirect away from the origin carries none.
export function credentialsFor(url) {
  return sameOrigin(url) ? 'same-origin' : 'omit';
}

// The request, aborted after 30 s; with `body`, the time limit also covers
// reading the body (readLimited), so a server that trickles cannot hold a
// read for ever.
export function withTimeout(url, init, body) {
  var controller = typeof AbortController === 'function' ? new AbortController() : null;
  var timedOut = false;
  var timer = controller ? setTimeout(function () {
    timedOut = true;
    controller.abort();
  }, requestTimeoutMs) : null;
  function stop() {
    if (timer) clearTimeout(timer);
    timer = null;
  }
  if (controller) init.signal = controller.signal;
  return fetch(url, init).then(function (response) {
    if (body) {
      response.stopTimer = stop;
      response.timedOut = function () { return timedOut; };
    } else {
      stop();
    }
    return response;
  }, function (error) {
    stop();
    if (timedOut) throw new Error('no answer within ' + requestTimeoutMs / 1000 + ' s');
    throw error;
  });
}

// The body, refused once it passes `limit` bytes or the request's time limit.
export function readLimited(response, limit, what) {
  var stop = response.stopTimer || function () {};
  return readBody(response, limit, what).then(function (bytes) {
    stop();
    return bytes;
  }, function (error) {
    stop();
    if (response.timedOut && response.timedOut()) {
      throw new Error(what + ' was not read within ' + requestTimeoutMs / 1000 + ' s');
    }
    throw error;
  });
}

function readBody(response, limit, what) {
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

