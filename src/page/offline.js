// Installable and offline: the manifest, and the service worker that keeps
// the page's files (zafirek2-sw.js beside the page). Only for the page on a
// web server; the single-file page opened from a disk needs neither.
export function startOffline() {
  if (!/^https?:$/.test(location.protocol)) return;
  document.getElementById('icon').href = 'zafirek2-48.png';
  [['manifest', 'zafirek2.webmanifest'], ['apple-touch-icon', 'zafirek2-256.png']].forEach(function (pair) {
    var link = document.createElement('link');
    link.rel = pair[0];
    link.href = pair[1];
    document.head.appendChild(link);
  });
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('zafirek2-sw.js').catch(function (error) {
      console.warn('the page will not start offline:', error);
    });
  }
}
