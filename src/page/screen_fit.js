// Fits the lesson's screen to the window. Whole-number scaling in device
// pixels keeps every pixel sharp and square. The screen stays whole in the
// visual viewport (above a device's keyboard, within a zoom) and above the
// help line.
export function fitScreen() {
  var canvas = document.getElementById('screen');
  var view = window.visualViewport;
  var help = document.getElementById('help');
  // While the device's keyboard is open the help line gives its room to the screen.
  var typing = document.activeElement && document.activeElement.id === 'keys';
  help.style.visibility = typing ? 'hidden' : '';
  var width = view ? view.width : innerWidth;
  var height = (view ? view.height : innerHeight) - (help.hidden || typing ? 0 : help.offsetHeight);
  var left = view ? view.offsetLeft : 0;
  var top = view ? view.offsetTop : 0;
  var ratio = (window.devicePixelRatio || 1) * (view ? view.scale : 1);
  var fit = Math.min(width * ratio / 320, height * ratio / 200);
  var scale = fit >= 1 ? Math.floor(fit) : fit;
  // Room for the panel beside the screen: two lines above it, or a column at its side.
  while (scale > 1 && height - 200 * scale / ratio < 88 && width - 320 * scale / ratio < 316) scale--;
  // A small touch screen would lose too much to a whole number.
  if (document.documentElement.classList.contains('touch') && scale < 0.75 * fit) scale = fit;
  canvas.style.width = (320 * scale / ratio) + 'px';
  canvas.style.height = (200 * scale / ratio) + 'px';
  canvas.style.left = (left + width / 2) + 'px';
  canvas.style.top = (top + height / 2) + 'px';
  help.style.top = (top + height) + 'px';
  help.style.bottom = 'auto';
  help.style.left = left + 'px';
  help.style.width = width + 'px';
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
