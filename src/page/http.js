// Requests to the school's web server: a time limit on each, bodies held to
// a size, credentials only for the page's own origin, and a status line as
// the teacher reads it. Whatever the server answers is outside input.
var REQUEST_TIMEOUT_MS = 30000;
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

export function withTimeout(url, init) {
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
export function readLimited(response, limit, what) {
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

