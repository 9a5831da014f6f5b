// Loads the page's later script (zafirek2-page.js beside the lesson's, see
// later.js) once the lesson's first frame is drawn, under the build id of the
// lesson's own script, so that no cache gives one of another build; the
// service worker keeps it for offline use like every file of the page.

// `carried`: the script's exports where the page carries it within itself
// (the single-file page), else null; `build`: the lesson's build id.
// Resolves with the script's exports once they are of `build`; a failed
// load is tried again at the next call.
export function makeLaterLoader(carried, build) {
  var loading = null;

  function fetched() {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = new URL('zafirek2-page.js?build=' + encodeURIComponent(build), location.href).href;
      // The script's one name, as its build gives it.
      script.onload = function () { resolve(window.ZafirekPageLater); };
      script.onerror = function () {
        script.remove();
        reject(new Error('the page (zafirek2-page.js) could not be loaded'));
      };
      document.head.appendChild(script);
    });
  }

  return function load() {
    if (!loading) {
      loading = (carried ? Promise.resolve(carried) : fetched()).then(function (later) {
        if (!later || later.build !== build) throw new Error('the server holds another version of the page (zafirek2-page.js) than of the lesson');
        return later;
      });
      loading.catch(function () { loading = null; });
    }
    return loading;
  };
}
