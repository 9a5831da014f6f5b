// The panel beside the lesson screen: whether the last save reached the
// class folder, the kept files (folded: a student sees a count, not the
// names of earlier students), the class report and "Download all". It sits
// in the widest free band around the canvas and never over it.
import { download, zipName } from './downloads.js';
import { zip } from './zip.js';

// `store`: the kept files (store.js); `folder`: the class folder, for whether
// there is one (class_folder.js); `say`: the page's texts (texts.js).
export function makePanel(store, folder, say) {
  var side = {
    downloadUrls: [],  // the open list's links
  };

  function byId(id) {
    return document.getElementById(id);
  }

  // A download link of the file; its object URL lives until it is revoked.
  function link(name, bytes) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    a.download = name;
    a.textContent = name;
    return a;
  }

  // The saved line: `text`, then the link to the file of this page's last save.
  function showSavedLine(text, name, bytes) {
    var savedLine = byId('saved');
    if (savedLine.dataset.url) URL.revokeObjectURL(savedLine.dataset.url);
    savedLine.textContent = text;
    var a = link(name, bytes);
    a.id = 'saved-link';
    savedLine.appendChild(a);
    savedLine.dataset.url = a.href;
    side.place();
  }

  side.setStatus = function (state, text) {
    var line = byId('folder-status');
    if (!line) return;
    line.textContent = text;
    line.dataset.state = state;
    line.hidden = !text;
    side.place();
  };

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

  // The count of kept files, at once; the list itself, with a link for each
  // file, only while it is open: a station may keep thousands.
  side.refresh = function () {
    return store.count().then(function (count) {
      var one = count === 1;
      byId('kept-count').textContent = store.kept
        ? say(one ? '{1} score file kept in this browser' : '{1} score files kept in this browser', count)
        : say(one ? '{1} score file saved on this visit, not kept' : '{1} score files saved on this visit, not kept', count);
      byId('kept').hidden = count === 0;
      byId('scores').hidden = count === 0 && !folder.url;
      side.place();
      if (byId('kept').open) return fillList();
      return null;
    });
  };

  function fillList() {
    return store.list().then(function (files) {
      side.downloadUrls.forEach(function (url) { URL.revokeObjectURL(url); });
      side.downloadUrls = [];
      var list = byId('score-list');
      list.textContent = '';
      var sentCount = 0;
      files.forEach(function (file) {
        var item = document.createElement('li');
        var a = link(file.name, file.bytes);
        side.downloadUrls.push(a.href);
        item.appendChild(a);
        if (folder.url) {
          var mark = document.createElement('span');
          mark.className = 'mark';
          mark.textContent = file.sent ? say(' sent') : '';
          item.appendChild(mark);
        }
        if (file.sent) sentCount++;
        list.appendChild(item);
      });
      byId('remove-sent').hidden = sentCount === 0;
      side.place();
    });
  }

  // Folded again, the list gives back its links.
  function emptyList() {
    side.downloadUrls.forEach(function (url) { URL.revokeObjectURL(url); });
    side.downloadUrls = [];
    byId('score-list').textContent = '';
    byId('remove-sent').hidden = true;
  }

  // The link to the file just saved, from the bytes in hand.
  side.showSaved = function (name, bytes) {
    showSavedLine(say(store.kept ? 'Saved: ' : 'Saved, not kept: download '), name, bytes);
  };

  // The store failed: the file is still offered from the page's memory.
  side.offerUnkept = function (name, bytes) {
    showSavedLine(say('Not kept in this browser: download '), name, bytes);
  };

  side.showMessage = function (text) {
    var line = byId('side-message');
    line.textContent = text;
    line.hidden = !text;
    side.place();
  };

  // Follows the screen wherever it is fitted.
  side.start = function () {
    window.addEventListener('resize', function () { requestAnimationFrame(side.place); });
    if (window.visualViewport) window.visualViewport.addEventListener('resize', function () { requestAnimationFrame(side.place); });
    if (typeof ResizeObserver === 'function') new ResizeObserver(function () { side.place(); }).observe(byId('screen'));
  };

  side.showStorageNote = function () {
    var note = byId('storage-note');
    note.textContent = say('Score files cannot be kept in this browser: download each file when it is saved.');
    note.hidden = false;
  };

  // The controls' actions, each a function: openReport, downloadAll, removeSent.
  side.wire = function (actions) {
    byId('kept').addEventListener('toggle', function () {
      if (byId('kept').open) fillList();
      else emptyList();
    });
    byId('class-report').onclick = function (event) {
      event.preventDefault();
      actions.openReport();
    };
    byId('download-all').onclick = function (event) {
      event.preventDefault();
      actions.downloadAll();
    };
    byId('kept-zip').onclick = function (event) {
      event.preventDefault();
      store.list().then(function (files) {
        download(zip(files), zipName('station'));
      });
    };
    byId('remove-sent').onclick = function () {
      store.list().then(function (files) {
        var sent = files.filter(function (file) { return file.sent; });
        if (sent.length === 0) return null;
        if (!confirm(say(sent.length === 1 ? 'Remove from this browser the {1} file that reached the class folder?'
          : 'Remove from this browser the {1} files that reached the class folder?', sent.length))) return null;
        return actions.removeSent();
      });
    };
  };

  return side;
}
