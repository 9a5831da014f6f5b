// The class report over the whole class in this tab, above the lesson, which
// goes on beneath; and "Download all". The files come from the class folder
// where there is one, else from this browser. While the report is open,
// keys are the report's, not the lesson's.
import { download, zipName } from './downloads.js';
import { readableNames } from './server_names.js';
import { makeTeacherLogin } from './teacher_login.js';
import { zip } from './zip.js';

// `store`, `folder`: where the files are; `report`: report_module.js;
// `showMessage(text)`: the panel's line for what goes on.
export function makeReportView(store, folder, report, showMessage, say) {
  var view = { isOpen: false };
  var login = makeTeacherLogin(say);

  function byId(id) {
    return document.getElementById(id);
  }

  function filesForReport() {
    if (!folder.url) {
      return store.list().then(function (files) {
        return { files: files.map(function (f) { return { name: f.name, bytes: f.bytes }; }), problems: [], source: 'station' };
      });
    }
    return folder.readAll().then(function (read) {
      read.source = 'folder';
      return read;
    });
  }

  // The folder's files under names a teacher can read; the station's as they are.
  function zipOf(read) {
    return zip(read.source === 'folder' ? readableNames(read.files) : read.files);
  }

  var opener = null;  // what had the focus before the report was shown

  function show(html, read) {
    var frame = byId('report-view');
    if (!frame) {
      frame = document.createElement('div');
      frame.id = 'report-view';
      frame.setAttribute('role', 'dialog');
      frame.setAttribute('aria-label', say('Class report'));
      frame.innerHTML = '<div id="report-bar"><button id="report-close" type="button"></button> ' +
        '<a id="report-save" href="#"></a> <a id="report-zip" href="#"></a> ' +
        '<button id="report-signout" type="button" hidden></button> ' +
        '<span id="report-note"></span></div><iframe id="report-frame" sandbox="allow-scripts allow-modals"></iframe>';
      frame.querySelector('#report-close').textContent = say('Back to the lesson');
      frame.querySelector('#report-save').textContent = say('Save the report');
      frame.querySelector('#report-zip').textContent = say('Download all');
      frame.querySelector('#report-signout').textContent = say('Sign out');
      frame.querySelector('#report-frame').title = say('Class report');
      document.body.appendChild(frame);
      byId('report-close').onclick = closeReport;
      byId('report-signout').onclick = function () {
        var folderUrl = folder.url;
        closeReport();
        login.signOut(folderUrl, function (confirmed) {
          showMessage(confirmed ? say('Signed out of the class folder.')
            : say('Signed out on this page; the class folder did not confirm it.'));
        });
      };
    }
    function closeReport() {
      frame.hidden = true;
      view.isOpen = false;
      byId('report-frame').srcdoc = '';
      // The keyboard goes back where it came from.
      if (opener && document.contains(opener)) opener.focus({ preventScroll: true });
      opener = null;
    }
    var one = read.files.length === 1;
    var note = (read.source === 'folder'
      ? say(one ? 'The class folder: {1} score file.' : 'The class folder: {1} score files.', read.files.length)
      : say(one ? 'This browser: {1} score file.' : 'This browser: {1} score files.', read.files.length)) +
      (read.problems.length ? ' ' + say('Not read: {1}', read.problems.join('; ')) : '');
    byId('report-note').textContent = note;
    byId('report-save').onclick = function (event) {
      event.preventDefault();
      download(new Blob([html], { type: 'text/html' }), 'zafirek2-class-report.html');
    };
    byId('report-zip').onclick = function (event) {
      event.preventDefault();
      download(zipOf(read), zipName(read.source));
    };
    byId('report-signout').hidden = !(read.source === 'folder' && login.isSignedIn(folder.url));
    byId('report-frame').srcdoc = html;
    if (!view.isOpen) opener = document.activeElement;
    frame.hidden = false;
    view.isOpen = true;
    byId('report-close').focus({ preventScroll: true });
  }

  // A folder that asks the teacher to sign in: the form, then `again()`.
  // A sign-in that does not hold (the folder still asks) says so on the form.
  function failed(error, again, afterSignIn) {
    if (!(error && error.signIn)) {
      showMessage(say.problem(error));
      return;
    }
    showMessage('');
    login.ask(folder.url, function (signedIn) {
      if (signedIn) again(true);
      else showMessage(say.problem(error));
    }, afterSignIn ? say('The class folder took the sign-in but still asks for it: its server keeps no sign-ins.') : '');
  }

  view.open = function (afterSignIn) {
    showMessage(say('Reading the score files…'));
    filesForReport().then(function (read) {
      return report.html(read.files, say.language).then(function (html) {
        showMessage('');
        show(html, read);
      });
    }).catch(function (error) {
      failed(error, view.open, afterSignIn === true);
    });
  };

  view.downloadAll = function (afterSignIn) {
    showMessage(say('Reading the score files…'));
    filesForReport().then(function (read) {
      showMessage(read.problems.length ? say('Not read: {1}', read.problems.join('; ')) : '');
      download(zipOf(read), zipName(read.source));
    }).catch(function (error) {
      failed(error, view.downloadAll, afterSignIn === true);
    });
  };

  view.start = function () {
    window.addEventListener('keydown', function (event) {
      if (login.isOpen) login.key(event);
      if (view.isOpen || login.isOpen) event.stopImmediatePropagation();
    }, true);
    window.addEventListener('keyup', function (event) {
      if (view.isOpen || login.isOpen) event.stopImmediatePropagation();
    }, true);
  };

  return view;
}
