// The panel beside the lesson screen: whether the last save reached the
// class folder, the kept files (folded: a student sees a count, not the
// names of earlier students), the class report and "Download all". It sits
// in the widest free band around the canvas and never over it.
var ZafirekSide = (function () {
  var side = {
    savedName: '',
    downloadUrls: [],
    reportOpen: false,
    channel: null,
  };

  function byId(id) {
    return document.getElementById(id);
  }

  function link(name, bytes, id) {
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    side.downloadUrls.push(url);
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.textContent = name;
    if (id) a.id = id;
    return a;
  }

  function download(blob, name) {
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function setStatus(state, text) {
    var line = byId('folder-status');
    if (!line) return;
    line.textContent = text;
    line.dataset.state = state;
    line.hidden = !text;
    side.place();
  }

  // In the free band around the canvas with the most room for lines of text.
  side.place = function () {
    var panel = byId('side');
    var canvas = byId('screen');
    if (!panel || !canvas) return;
    var box = canvas.getBoundingClientRect();
    var width = document.documentElement.clientWidth || innerWidth;
    var height = document.documentElement.clientHeight || innerHeight;
    var gap = 4;
    var bands = [
      { left: gap, top: gap, width: width - 2 * gap, height: box.top - 2 * gap },
      { left: gap, top: box.bottom + gap, width: width - 2 * gap, height: height - box.bottom - 2 * gap },
      { left: gap, top: gap, width: box.left - 2 * gap, height: height - 2 * gap },
      { left: box.right + gap, top: gap, width: width - box.right - 2 * gap, height: height - 2 * gap },
    ].filter(function (band) { return band.width >= 150 && band.height >= 36; });
    var best = null;
    bands.forEach(function (band) {
      var room = Math.min(band.width, 560) * band.height;
      if (!best || room > best.room) best = { band: band, room: room };
    });
    var style = panel.style;
    if (best) {
      style.left = best.band.left + 'px';
      style.top = best.band.top + 'px';
      style.width = Math.min(best.band.width, 1200) + 'px';
      style.maxHeight = best.band.height + 'px';
      style.maxWidth = 'none';
    } else {
      // A window too small for a band: the panel as before, top left.
      style.left = '8px';
      style.top = '8px';
      style.width = '';
      style.maxWidth = '40ch';
      style.maxHeight = '40vh';
    }
  };

  // Lists the kept files again, and the link to the file just saved.
  side.refresh = function () {
    return ZafirekStore.list().then(function (files) {
      side.downloadUrls.forEach(function (url) { URL.revokeObjectURL(url); });
      side.downloadUrls = [];
      var list = byId('score-list');
      list.textContent = '';
      var sentCount = 0;
      files.forEach(function (file) {
        var item = document.createElement('li');
        item.appendChild(link(file.name, file.bytes));
        if (ZafirekFolder.url) {
          var mark = document.createElement('span');
          mark.className = 'mark';
          mark.textContent = file.sent ? ' sent' : '';
          item.appendChild(mark);
        }
        if (file.sent) sentCount++;
        list.appendChild(item);
      });
      var count = files.length === 1 ? '1 score file' : files.length + ' score files';
      byId('kept-count').textContent = count + (ZafirekStore.kept ? ' kept in this browser' : ' saved on this visit, not kept');
      byId('remove-sent').hidden = sentCount === 0;
      byId('kept').hidden = files.length === 0;
      byId('scores').hidden = files.length === 0 && !ZafirekFolder.url;
      var savedLine = byId('saved');
      savedLine.textContent = '';
      var saved = files.filter(function (file) { return file.name === side.savedName; })[0];
      if (saved) {
        savedLine.appendChild(document.createTextNode(ZafirekStore.kept ? 'Saved: ' : 'Saved, not kept: download '));
        savedLine.appendChild(link(saved.name, saved.bytes, 'saved-link'));
      }
      side.place();
    });
  };

  function announce() {
    if (side.channel) side.channel.postMessage('changed');
  }

  // Opens the store and the settings; resolves once saves can be kept.
  side.start = function () {
    if (typeof BroadcastChannel === 'function') {
      side.channel = new BroadcastChannel('zafirek2-scores');
      side.channel.onmessage = function () { side.refresh(); };  // another tab saved or sent
    }
    ZafirekFolder.onstatus = function (status) { setStatus(status.state, status.text); };
    ZafirekFolder.onchange = function () {
      announce();
      side.refresh();
    };
    window.addEventListener('resize', function () { requestAnimationFrame(side.place); });
    if (window.visualViewport) window.visualViewport.addEventListener('resize', function () { requestAnimationFrame(side.place); });
    if (typeof ResizeObserver === 'function') new ResizeObserver(function () { side.place(); }).observe(byId('screen'));
    wireControls();
    keepOnEveryWayOut();
    var opened = ZafirekStore.open().then(function (kept) {
      var note = byId('storage-note');
      if (!kept) {
        note.textContent = 'Score files cannot be kept in this browser: download each file when it is saved.';
        note.hidden = false;
      }
    });
    ZafirekFolder.load().then(function () {
      if (ZafirekFolder.problem) setStatus('settings', ZafirekFolder.problem);
      else if (ZafirekFolder.url) setStatus('ready', 'Each score file saved here is also sent to the class folder.');
      return opened;
    }).then(function () {
      side.refresh();
      return ZafirekFolder.send();  // what an earlier visit left waiting
    });
    return opened.then(function () { return side.refresh(); });
  };

  // Keeps a file the lesson has just saved; resolves with 0 or the error
  // number for the lesson. The file is sent to the class folder afterwards.
  side.keep = function (name, bytes) {
    return ZafirekFolder.load().then(function () {
      return ZafirekStore.save(name, bytes, !!ZafirekFolder.url);
    }).then(function () {
      side.savedName = name;
      announce();
      side.refresh();
      ZafirekFolder.saved(name);
      return 0;
    }, function (error) {
      side.savedName = '';
      return error || new Error('not kept');
    });
  };

  // Every way out keeps the lesson so far: hidden (a phone may never show the
  // page again), closed, reloaded, navigated away or frozen. While answers
  // are in no save, the browser asks before the page goes.
  function keepOnEveryWayOut() {
    ZafirekPage.onkept = function (name, bytes) {
      side.keep(name, bytes).then(function (error) {
        if (error) side.offerUnkept(name, bytes);
      });
    };
    var keepNow = function () { ZafirekPage.keepLesson(); };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') keepNow();
    });
    window.addEventListener('pagehide', keepNow);
    document.addEventListener('freeze', keepNow);
    window.addEventListener('beforeunload', function (event) {
      keepNow();
      if (!ZafirekPage.unsavedAnswers()) return;
      event.preventDefault();
      event.returnValue = '';
    });
  }

  // The store failed: the file is still offered from the page's memory.
  side.offerUnkept = function (name, bytes) {
    var savedLine = byId('saved');
    savedLine.textContent = 'Not kept in this browser: download ';
    savedLine.appendChild(link(name, bytes, 'saved-link'));
    side.place();
  };

  function filesForReport() {
    if (!ZafirekFolder.url) {
      return ZafirekStore.list().then(function (files) {
        return { files: files.map(function (f) { return { name: f.name, bytes: f.bytes }; }), problems: [], source: 'station' };
      });
    }
    return ZafirekFolder.readAll().then(function (read) {
      read.source = 'folder';
      return read;
    });
  }

  function problemText(error) {
    return error && error.message ? error.message : String(error);
  }

  function showMessage(text) {
    var line = byId('side-message');
    line.textContent = text;
    line.hidden = !text;
    side.place();
  }

  function zipName(source) {
    var now = new Date();
    var day = now.getFullYear() + '-' + String(now.getMonth() + 1).padStart(2, '0') + '-' + String(now.getDate()).padStart(2, '0');
    return (source === 'folder' ? 'zafirek2-class-folder-' : 'zafirek2-scores-') + day + '.zip';
  }

  // The report over the whole class in this tab, above the lesson, which goes on beneath.
  function openReport() {
    showMessage('Reading the score files…');
    filesForReport().then(function (read) {
      return ZafirekPage.reportHtml(read.files).then(function (html) {
        showMessage('');
        showReport(html, read);
      });
    }).catch(function (error) {
      showMessage(problemText(error));
    });
  }

  function showReport(html, read) {
    var view = byId('report-view');
    if (!view) {
      view = document.createElement('div');
      view.id = 'report-view';
      view.innerHTML = '<div id="report-bar"><button id="report-close" type="button">Back to the lesson</button> ' +
        '<a id="report-save" href="#">Save the report</a> <a id="report-zip" href="#">Download all</a> ' +
        '<span id="report-note"></span></div><iframe id="report-frame" title="Class report" sandbox="allow-scripts allow-modals"></iframe>';
      document.body.appendChild(view);
      byId('report-close').onclick = function () {
        view.hidden = true;
        side.reportOpen = false;
        byId('report-frame').srcdoc = '';
      };
    }
    var note = (read.source === 'folder' ? 'The class folder: ' : 'This browser: ') +
      read.files.length + (read.files.length === 1 ? ' score file.' : ' score files.') +
      (read.problems.length ? ' Not read: ' + read.problems.join('; ') : '');
    byId('report-note').textContent = note;
    byId('report-save').onclick = function (event) {
      event.preventDefault();
      download(new Blob([html], { type: 'text/html' }), 'zafirek2-class-report.html');
    };
    byId('report-zip').onclick = function (event) {
      event.preventDefault();
      download(ZafirekFolder.zip(read.files), zipName(read.source));
    };
    byId('report-frame').srcdoc = html;
    view.hidden = false;
    side.reportOpen = true;
  }

  function downloadAll() {
    showMessage('Reading the score files…');
    filesForReport().then(function (read) {
      showMessage(read.problems.length ? 'Not read: ' + read.problems.join('; ') : '');
      download(ZafirekFolder.zip(read.files), zipName(read.source));
    }).catch(function (error) {
      showMessage(problemText(error));
    });
  }

  function wireControls() {
    byId('class-report').onclick = function (event) {
      event.preventDefault();
      openReport();
    };
    byId('download-all').onclick = function (event) {
      event.preventDefault();
      downloadAll();
    };
    byId('kept-zip').onclick = function (event) {
      event.preventDefault();
      ZafirekStore.list().then(function (files) {
        download(ZafirekFolder.zip(files), zipName('station'));
      });
    };
    byId('remove-sent').onclick = function () {
      ZafirekStore.list().then(function (files) {
        var sent = files.filter(function (file) { return file.sent; });
        if (sent.length === 0) return null;
        if (!confirm('Remove from this browser the ' + sent.length + (sent.length === 1 ? ' file' : ' files') +
            ' that reached the class folder?')) return null;
        return ZafirekStore.removeSent().then(function (names) {
          names.forEach(function (name) {
            try { FS.unlink('/scores/' + name); } catch (e) { /* not in this tab's memory */ }
          });
          announce();
          return side.refresh();
        });
      });
    };
    // While the report is open, keys are the report's, not the lesson's.
    window.addEventListener('keydown', function (event) {
      if (side.reportOpen) event.stopImmediatePropagation();
    }, true);
    window.addEventListener('keyup', function (event) {
      if (side.reportOpen) event.stopImmediatePropagation();
    }, true);
  }

  return side;
})();
