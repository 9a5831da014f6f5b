// Files the teacher or student takes away: a download started from the page,
// and the day-stamped names of the zips.
export function download(blob, name) {
  var url = URL.createObjectURL(blob);
  var a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
}

// 'folder': the class folder's files; 'station': this browser's.
export function zipName(source) {
  var now = new Date();
  var day = now.getFullYear() + '-' + String(now.getMonth() + 1).padStart(2, '0') + '-' + String(now.getDate()).padStart(2, '0');
  return (source === 'folder' ? 'zafirek2-class-folder-' : 'zafirek2-scores-') + day + '.zip';
}
