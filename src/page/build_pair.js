// The page's js and wasm are one build's: the build writes its id into both
// (cmake/web_build_id.mjs). The page loads the wasm itself, asks the network
// again when the one it got is of another build (a cache, a half-done
// update), then the copies this browser keeps, and where no copy fits it
// says plainly what to do instead of starting a lesson that cannot run.
import { Problem } from './texts.js';

var BUILD = 'ZAFIREK_BUILD_ID_UNSET';
var SECTION = 'zafirek2-build';

function buildOf(module) {
  var sections = WebAssembly.Module.customSections(module, SECTION);
  return sections.length ? new TextDecoder().decode(sections[0]) : '';
}

function notLoaded() {
  return new Problem('not-loaded', 'the program (zafirek2.wasm) could not be loaded');
}

function compiled(response) {
  if (!response || response.status !== 200) throw notLoaded();
  return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
}

function fromNetwork(cache) {
  return fetch('zafirek2.wasm?build=' + BUILD, { cache: cache, credentials: 'same-origin' }).then(compiled, function () {
    throw notLoaded();
  });
}

// The wasm of this build among the copies this browser keeps, or null.
function fromKept() {
  if (typeof caches === 'undefined') return Promise.resolve(null);
  return caches.keys().then(function (names) {
    return names.reduce(function (found, name) {
      return found.then(function (module) {
        if (module) return module;
        return caches.open(name).then(function (cache) { return cache.match('zafirek2.wasm'); })
          .then(function (response) { return response ? compiled(response) : null; })
          .then(function (candidate) { return candidate && buildOf(candidate) === BUILD ? candidate : null; }, function () { return null; });
      });
    }, Promise.resolve(null));
  });
}

function fitting(module) {
  return module && buildOf(module) === BUILD ? module : null;
}

function loadPaired() {
  var problem = null;
  function attempt(load) {
    return function (found) {
      if (found) return found;
      return load().then(fitting, function (error) {
        problem = error;
        return null;
      });
    };
  }
  return Promise.resolve(null)
    .then(attempt(function () { return fromNetwork('no-cache'); }))
    .then(attempt(function () { return fromNetwork('reload'); }))
    .then(attempt(fromKept))
    .then(function (module) {
      if (module) return module;
      throw problem || new Problem('other-build', 'the server holds another version of the program than of this page');
    });
}

function showProblem(error, say) {
  var ended = document.getElementById('ended');
  var report = document.getElementById('end-report');
  ended.querySelector('p').textContent = say('The lesson could not start.');
  report.textContent = say('This page was updated on the server, but its program could not be loaded whole ({1}). ' +
    'Reload the page when the network is back; the score files kept in this browser are safe.', say.problem(error));
  ended.hidden = false;
}

// This page's build id, for its tests.
export var build = BUILD;

// emscripten's instantiateWasm for the page on a web server, or null (the
// single-file page carries its wasm inside, a page from a disk cannot ask).
// `say`: the page's texts (texts.js).
export function wasmLoader(say) {
  if (BUILD.indexOf('UNSET') >= 0 || !/^https?:$/.test(location.protocol) || typeof WebAssembly === 'undefined') return null;
  return function (imports, receive) {
    loadPaired().then(function (compiledModule) {
      return WebAssembly.instantiate(compiledModule, imports).then(function (instance) {
        receive(instance, compiledModule);
      });
    }).catch(function (error) {
      showProblem(error, say);
    });
    return {};
  };
}
