// The class report program (zafirek2-report.js, its own wasm), loaded at its
// first use so that the lesson's download stays the lesson's. The same
// reader and page as zafirek2-report.
import { Problem } from './texts.js';

// `carried`: the module's factory where the page carries it within itself
// (the single-file page), else null: it is fetched beside the page.
export function makeReportModule(carried) {
  var loading = null;

  function load() {
    if (!loading) {
      var factory = carried ? Promise.resolve(carried) : new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = new URL('zafirek2-report.js', location.href).href;
        // The script's one name, as its build gives it.
        script.onload = function () { resolve(window.ZafirekReportModule); };
        script.onerror = function () { reject(new Problem('not-loaded', 'the class report could not be loaded')); };
        document.head.appendChild(script);
      });
      loading = factory.then(function (makeModule) { return makeModule(); });
      // A failed load (offline before it was ever kept) is tried again next time.
      loading.catch(function () { loading = null; });
    }
    return loading;
  }

  // The class report of `files` ({name, bytes: Uint8Array} each) as one HTML
  // page, in `language` ("tr", "en") where the report has it.
  function html(files, language) {
    return load().then(function (report) {
      var encoder = new TextEncoder();
      var tag = encoder.encode(language || 'en');
      report.HEAPU8.set(tag, report._zafirek_report_buffer(tag.length));
      report._zafirek_report_language();
      files.forEach(function (file) {
        var nameBytes = encoder.encode(file.name);
        var at = report._zafirek_report_buffer(nameBytes.length + file.bytes.length);
        report.HEAPU8.set(nameBytes, at);
        report.HEAPU8.set(file.bytes, at + nameBytes.length);
        report._zafirek_report_add(nameBytes.length);
      });
      return report.UTF8ToString(report._zafirek_report_html());
    });
  }

  return { html: html };
}
