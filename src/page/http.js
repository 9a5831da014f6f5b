// Requests to the school's web server: a time limit on each, bodies held to
// a size, credentials only for the page's own origin, and a status line as
// the teacher reads it. Whatever the server answers is outside input. A
// request that fails rejects with a Problem of kind 'timeout', 'too-large',
// 'cut-off' or 'unreachable'.
import { Problem, toSay } from './texts.js';

var requestTimeoutMs = 30000;

// The time limit of each request, in ms (the page's tests shorten it).
export function setRequestTimeLimit(ms) {
  requestTimeoutMs = ms;
}
var STATUS_TEXT = {
  400: toSay('Bad Request'), 401: toSay('Unauthorized'), 403: toSay('Forbidden'), 404: toSay('Not Found'),
  405: toSay('Method Not Allowed'), 409: toSay('Conflict'), 411: toSay('Length Required'),
  413: toSay('Content Too Large'), 414: toSay('URI Too Long'), 415: toSay('Unsupported Media Type'),
  423: toSay('Locked'), 500: toSay('Internal Server Error'), 502: toSay('Bad Gateway'),
  503: toSay('Service Unavailable'), 504: toSay('Gateway Timeout'), 507: toSay('Insufficient Storage'),
};

// "HTTP 403 Forbidden", its name in the teacher's language (`say`, texts.js).
export function httpStatus(status, say) {
  return 'HTTP ' + status + (STATUS_TEXT[status] ? ' ' + say(STATUS_TEXT[status]) : '');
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
    if (timedOut) throw new Problem('timeout', 'no answer within {1} s', requestTimeoutMs / 1000);
    throw new Problem('unreachable', 'the server cannot be reached');
  });
}

// The body, refused once it passes `limit` bytes or the request's time limit;
// `what` names it in the teacher's language.
export function readLimited(response, limit, what) {
  var stop = response.stopTimer || function () {};
  return readBody(response, limit, what).then(function (bytes) {
    stop();
    return bytes;
  }, function (error) {
    stop();
    if (response.timedOut && response.timedOut()) {
      throw new Problem('timeout', '{1} was not read within {2} s', what, requestTimeoutMs / 1000);
    }
    // The connection broke off in the middle.
    throw error instanceof Problem ? error : new Problem('cut-off', '{1} was not read whole', what);
  });
}

function readBody(response, limit, what) {
  var declared = Number(response.headers.get('Content-Length'));
  if (declared > limit) return Promise.reject(new Problem('too-large', '{1} is too large ({2} bytes)', what, declared));
  if (!response.body || !response.body.getReader) {
    return response.arrayBuffer().then(function (buffer) {
      if (buffer.byteLength > limit) throw new Problem('too-large', '{1} is too large', what);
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
        throw new Problem('too-large', '{1} is too large (more than {2} bytes)', what, limit);
      }
      parts.push(chunk.value);
      return next();
    });
  }
  return next();
}

