// The page's js and wasm are one build's: the build writes its id into both
// (cmake/web_build_id.mjs). The page loads the wasm itself, asks the network
// again when the one it got is of another build (a cache, a half-done
// update), then the copies this browser keeps, and where no copy fits it
// says plainly what to do instead of starting a lesson that cannot run.
var BUILD = 'ZAFIREK_BUILD_ID_UNSET';
var SECTION = 'zafirek2-build';

function buildOf(module) {
  var sections = WebAssembly.Module.customSections(module, SECTION);
  return sections.length ? new TextDecoder().decode(sections[0]) : '';
}

function compiled(response) {
  if (!response || response.status !== 200) throw new Error('the program (zafirek2.wasm) could not be loaded');
  return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
}

function fromNetwork(cache) {
  return fetch('zafirek2.wasm?build=' + BUILD, { cache: cache, credentials: 'same-origin' }).then(compiled);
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

// `early`: the module the html's own fetch is compiling, or null.
function loadPaired(early) {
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
    .then(early ? attempt(function () { return early; }) : null)
    .then(attempt(function () { return fromNetwork('no-cache'); }))
    .then(attempt(function () { return fromNetwork('reload'); }))
    .then(attempt(fromKept))
    .then(function (module) {
      if (module) return module;
      throw problem || new Error('the server holds another version of the program than of this page');
    });
}

function showProblem(error) {
  var ended = document.getElementById('ended');
  var report = document.getElementById('end-report');
  ended.querySelector('p').textContent = 'The lesson could not start.';
  report.textContent = 'This page was updated on the server, but its program could not be loaded whole (' +
    (error && error.message ? error.message : String(error)) + '). Reload the page when the network is back; ' +
    'the score files kept in this browser are safe.';
  ended.hidden = false;
}

// This page's build id, for its tests.
export var build = BUILD;

// emscripten's instantiateWasm for the page on a web server, or null (the
// single-file page carries its wasm inside, a page from a disk cannot ask);
// `early`: as for loadPaired.
export function wasmLoader(early) {
  if (BUILD.indexOf('UNSET') >= 0 || !/^https?:$/.test(location.protocol) || typeof WebAssembly === 'undefined') return null;
  return function (imports, receive) {
    loadPaired(early).then(function (compiledModule) {
      return WebAssembly.instantiate(compiledModule, imports).then(function (instance) {
        receive(instance, compiledModule);
      });
    }).catch(showProblem);
    return {};
  };
}
