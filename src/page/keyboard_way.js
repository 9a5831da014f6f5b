// The page from the keyboard alone. The lesson's field has the focus from the
// start, so that a screen reader is in it and echoes what is typed; Tab and
// Shift+Tab move between it and the page's own controls as on any page, and
// a key typed on a control is that control's (the lesson's host asks
// focusOnPage). F10 is the teacher's wherever it is pressed. A click of the
// mouse on the side panel leaves the keys with the lesson, as before.

var CONTROLS = 'a, button, summary, input, select, textarea, iframe, [tabindex], [contenteditable]';

// True while the focus is on a control of the page, not on the lesson's field.
export function focusOnPage() {
  var focused = document.activeElement;
  if (!focused || focused === document.body || focused.id === 'keys') return false;
  return !!(focused.closest && focused.closest(CONTROLS));
}

export function startKeyboardWay() {
  var field = document.getElementById('keys');
  var coarse = window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches;
  // On a touch screen the focus would open the device's keyboard over the screen.
  if (field && !coarse && navigator.maxTouchPoints === 0) field.focus({ preventScroll: true });
  document.addEventListener('mousedown', function (event) {
    var target = event.target;
    if (target && target.closest && target.closest('#side a, #side button, #side summary')) event.preventDefault();
  });
}
