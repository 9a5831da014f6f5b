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
    savedName: '',
    downloadUrls: [],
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

  // Lists the kept files again, and the link to the file just saved.
  side.refresh = function () {
    return store.list().then(function (files) {
      side.downloadUrls.forEach(function (url) { URL.revokeObjectURL(url); });
      side.downloadUrls = [];
      var list = byId('score-list');
      list.textContent = '';
      var sentCount = 0;
      files.forEach(function (file) {
        var item = document.createElement('li');
        item.appendChild(link(file.name, file.bytes));
        if (folder.url) {
          var mark = document.createElement('span');
          mark.className = 'mark';
          mark.textContent = file.sent ? say(' sent') : '';
          item.appendChild(mark);
        }
        if (file.sent) sentCount++;
        list.appendChild(item);
      });
      var one = files.length === 1;
      byId('kept-count').textContent = store.kept
        ? say(one ? '{1} score file kept in this browser' : '{1} score files kept in this browser', files.length)
        : say(one ? '{1} score file saved on this visit, not kept' : '{1} score files saved on this visit, not kept', files.length);
      byId('remove-sent').hidden = sentCount === 0;
      byId('kept').hidden = files.length === 0;
      byId('scores').hidden = files.length === 0 && !folder.url;
      var savedLine = byId('saved');
      savedLine.textContent = '';
      var saved = files.filter(function (file) { return file.name === side.savedName; })[0];
      if (saved) {
        savedLine.appendChild(document.createTextNode(say(store.kept ? 'Saved: ' : 'Saved, not kept: download ')));
        savedLine.appendChild(link(saved.name, saved.bytes, 'saved-link'));
      }
      side.place();
    });
  };

  // The store failed: the file is still offered from the page's memory.
  side.offerUnkept = function (name, bytes) {
    var savedLine = byId('saved');
    savedLine.textContent = say('Not kept in this browser: download ');
    savedLine.appendChild(link(name, bytes, 'saved-link'));
    side.place();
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
