// Fits the lesson's screen to the window. Whole-number scaling in device
// pixels, at a whole device pixel, keeps every pixel sharp, square and of one
// size. The screen stays whole in the visual viewport (above a device's
// keyboard, within a zoom) and above the help line, except while a line is
// typed on a screen too low for it: then the part around the row where the
// lesson takes the entry (the lower part where that row is not known) is
// shown at one CSS pixel or more a pixel.

var ROWS = 25;
var entryRow = 0;  // the row (1 to 25) of the entry the lesson waits at, or 0

// The lesson waits at an entry on `row` (0: at none); the part shown while
// typing follows it.
export function showEntryRow(row) {
  if (row === entryRow) return;
  entryRow = row;
  var canvas = document.getElementById('screen');
  if (canvas && canvas.dataset.part) fitScreen();
}

export function fitScreen() {
  var canvas = document.getElementById('screen');
  var view = window.visualViewport;
  var help = document.getElementById('help');
  // While the device's keyboard is open the help line gives its room to the screen.
  var typing = document.activeElement && document.activeElement.id === 'keys';
  help.style.visibility = typing ? 'hidden' : '';
  var width = view ? view.width : innerWidth;
  var left = view ? view.offsetLeft : 0;
  var top = view ? view.offsetTop : 0;
  // The help line wraps to its width: set that before its height is read.
  help.style.left = left + 'px';
  help.style.width = width + 'px';
  var height = (view ? view.height : innerHeight) - (help.hidden || typing ? 0 : help.offsetHeight);
  var dpr = window.devicePixelRatio || 1;
  var ratio = dpr * (view ? view.scale : 1);  // device pixels a CSS pixel, as zoomed
  var fit = Math.min(width * ratio / 320, height * ratio / 200);
  var scale = Math.max(1, Math.floor(fit));
  // Room for the panel beside the screen: two lines above it, or a column at its side.
  while (scale > 1 && height - 200 * scale / ratio < 88 && width - 320 * scale / ratio < 316) scale--;
  // Text being typed is never under a CSS pixel a pixel (8 for a letter), as seen.
  var legible = Math.ceil(dpr - 1e-9);
  var part = typing && scale < legible && 320 * legible / ratio <= width;
  if (part) scale = legible;
  var cssWidth = 320 * scale / ratio;
  var cssHeight = 200 * scale / ratio;
  var x = left + (width - cssWidth) / 2;
  var y = part ? top + height - cssHeight : top + (height - cssHeight) / 2;
  // Taller than the room: the entry's row in the middle, as far as the screen goes.
  var around = part && entryRow > 0 && cssHeight > height;
  if (around) y = Math.min(top, Math.max(y, top + height / 2 - (entryRow - 0.5) * cssHeight / ROWS));
  canvas.style.transform = 'none';
  canvas.style.width = cssWidth + 'px';
  canvas.style.height = cssHeight + 'px';
  canvas.style.left = Math.round(x * ratio) / ratio + 'px';
  canvas.style.top = Math.round(y * ratio) / ratio + 'px';
  canvas.dataset.part = around ? 'entry' : part ? 'lower' : '';
  canvas.dataset.entryRow = around ? String(entryRow) : '';
  help.style.top = (top + height) + 'px';
  help.style.bottom = 'auto';
}

// Fits now and whenever the window or the visual viewport changes.
export function startScreenFit() {
  window.addEventListener('resize', fitScreen);
  if (window.visualViewport) {
    visualViewport.addEventListener('resize', fitScreen);
    visualViewport.addEventListener('scroll', fitScreen);
  }
  fitScreen();
}
