// Touch screens and their own keyboards. What the lesson waits for comes
// from the program (expectInput): for any key a tap on the screen is that
// key; for a letter or a line a tap opens the device's keyboard, whose text
// reaches the lesson through the hidden field #keys as the same key texts
// the physical keyboard gives. A press held on the top right corner of the
// screen is the teacher's F10.

// `sendKey(name)`: gives the lesson one key (a KeyboardEvent.key), true when
// it was queued; `fitScreen()`: fits the screen again (screen_fit.js).
export function makeTouch(sendKey, fitScreen) {
  var t = {
    kind: 0,           // what the lesson waits for: 0 nothing, 1 any key, 2 a letter or a line
    field: null,
    shown: [],         // the code points the field held after the last event
    passed: [],        // for each of them: did it reach the lesson
    composing: false,
    keyboardWanted: false,  // a tap asked for the keyboard; touchend gives the focus again where needed
    press: null,       // the touch on the screen under way
    holdMs: 3000,
    fieldKeep: 64,     // code points kept in the field; older ones are the lesson's alone

    // One key as a keydown of that key without modifiers would give it:
    // a character, or a key name (Enter, Backspace, F10). True when the
    // lesson got it.
    key: sendKey,

    isTouch: function (event) {
      return event.pointerType === 'touch' || event.pointerType === 'pen';
    },

    // Links, buttons and the stored files keep their own taps.
    ownTap: function (target) {
      return !!(target && target.closest && target.closest('a, button, input, #side, #ended'));
    },

    inCorner: function (x, y) {
      var box = document.getElementById('screen').getBoundingClientRect();
      return x >= box.right - box.width / 5 && x <= box.right + 8 && y >= box.top - 8 && y <= box.top + box.height / 4;
    },

    showHold: function (on) {
      document.getElementById('screen').classList.toggle('holding', on);
    },

    endHold: function (press) {
      if (press.timer !== null) clearTimeout(press.timer);
      if (press.hint !== null) clearTimeout(press.hint);
      press.timer = press.hint = null;
      t.showHold(false);
    },

    openKeyboard: function () {
      var field = t.field;
      if (document.activeElement === field) {
        // Open already: the visual viewport gave it room.
        var view = window.visualViewport;
        if (view && view.height < 0.85 * window.innerHeight) return;
        // A keyboard closed by the user comes back only on a fresh focus.
        field.blur();
      }
      field.focus({ preventScroll: true });
    },

    closeKeyboard: function () {
      if (document.activeElement === t.field) t.field.blur();
    },

    clearField: function () {
      if (t.composing) return;
      t.field.value = '';
      t.shown = [];
      t.passed = [];
    },

    // The field's text against what it held before: every code point gone
    // is a Backspace (when the lesson had it), every new one is typed. So
    // composition updates, pastes and the keyboard's own cursor moves all
    // end with the lesson's line as the field shows it.
    fieldChanged: function () {
      var now = Array.from(t.field.value);
      var same = 0;
      while (same < t.shown.length && same < now.length && t.shown[same] === now[same]) same++;
      for (var i = t.shown.length - 1; i >= same; i--) {
        if (t.passed[i]) t.key('Backspace');
      }
      t.shown.length = same;
      t.passed.length = same;
      for (var j = same; j < now.length; j++) {
        t.shown.push(now[j]);
        t.passed.push(t.key(now[j]));
      }
      if (!t.composing) t.tidyField();
    },

    // Out of a composition the field holds only what the lesson took, and
    // only the last of it, so a refused letter is never erased by Backspace.
    tidyField: function () {
      var keptShown = [];
      var keptPassed = [];
      for (var i = 0; i < t.shown.length; i++) {
        if (t.passed[i]) { keptShown.push(t.shown[i]); keptPassed.push(true); }
      }
      var start = Math.max(0, keptShown.length - t.fieldKeep);
      t.shown = keptShown.slice(start);
      t.passed = keptPassed.slice(start);
      var text = t.shown.join('');
      if (t.field.value !== text) {
        t.field.value = text;
        t.field.setSelectionRange(text.length, text.length);
      }
    },
  };

  function markTouch() {
    if (document.documentElement.classList.contains('touch')) return;
    document.documentElement.classList.add('touch');
    document.getElementById('help').hidden = false;
    fitScreen();
  }

  // The device keyboard's text, composed or not, as keys for the lesson.
  function listenToField(field) {
    field.addEventListener('compositionstart', function () { t.composing = true; });
    field.addEventListener('compositionend', function () {
      t.composing = false;
      t.fieldChanged();
    });
    field.addEventListener('beforeinput', function (event) {
      if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
        event.preventDefault();
        t.key('Enter');
        t.clearField();
      }
    });
    field.addEventListener('input', t.fieldChanged);
    field.addEventListener('focus', fitScreen);
    field.addEventListener('blur', fitScreen);
    // Keys the program took from keydown itself (a physical key, or a
    // device keyboard's Enter and Backspace) leave the field as it was:
    // bring it in line.
    field.addEventListener('keydown', function (event) {
      if (!event.defaultPrevented || event.isComposing) return;
      if (event.key === 'Enter' || event.key === 'Escape') {
        t.clearField();
      } else if (event.key === 'Backspace' && t.shown.length) {
        t.shown.pop();
        t.passed.pop();
        field.value = t.shown.join('');
      }
    });
  }

  // A tap is a key or opens the keyboard; a hold on the corner is F10.
  function listenToPresses() {
    document.addEventListener('pointerdown', function (event) {
      if (!t.isTouch(event) || t.ownTap(event.target)) return;
      markTouch();
      if (t.press) return;  // a second finger
      var press = t.press = {
        id: event.pointerId, x: event.clientX, y: event.clientY,
        corner: t.inCorner(event.clientX, event.clientY), fired: false, timer: null, hint: null,
      };
      if (press.corner) {
        // After a third of the hold the screen's frame shows that it counts.
        press.hint = setTimeout(function () { t.showHold(true); }, t.holdMs / 3);
        press.timer = setTimeout(function () {
          press.fired = true;
          t.showHold(false);
          t.key('F10');
        }, t.holdMs);
      } else if (t.kind === 1) {
        // At once, as a key goes down: the choice cursor does not wait for the release.
        press.fired = true;
        t.key(' ');
      }
    }, true);
    var release = function (event) {
      var press = t.press;
      if (!press || press.id !== event.pointerId) return;
      t.press = null;
      t.endHold(press);
      if (press.fired || event.type !== 'pointerup') return;
      if (t.kind === 1) {
        t.key(' ');
      } else if (t.kind === 2) {
        t.openKeyboard();
        t.keyboardWanted = true;
      }
    };
    document.addEventListener('pointerup', release, true);
    document.addEventListener('pointercancel', release, true);
    document.addEventListener('pointermove', function (event) {
      var press = t.press;
      if (!press || press.id !== event.pointerId || !press.corner || press.fired) return;
      if (Math.abs(event.clientX - press.x) > 24 || Math.abs(event.clientY - press.y) > 24) {
        t.endHold(press);
        press.corner = false;
      }
    }, true);
  }

  // No zoom on a double tap, no selection, no image menu on a long press,
  // and the field keeps its focus while the screen is tapped.
  function quietTouches(field) {
    var quiet = function (event) {
      if (!t.ownTap(event.target)) event.preventDefault();
    };
    document.addEventListener('touchstart', quiet, { passive: false });
    document.addEventListener('touchend', function (event) {
      quiet(event);
      // Some browsers open their keyboard only for a focus given in touchend.
      if (t.keyboardWanted && document.activeElement !== field) field.focus({ preventScroll: true });
      t.keyboardWanted = false;
    }, { passive: false });
    document.addEventListener('contextmenu', function (event) {
      if (document.documentElement.classList.contains('touch') && !t.ownTap(event.target)) event.preventDefault();
    });
  }

  function start() {
    var field = t.field = document.getElementById('keys');
    if (!field) return;
    var touchDevice = navigator.maxTouchPoints > 0 ||
      (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches);
    if (touchDevice) markTouch();
    listenToField(field);
    listenToPresses();
    quietTouches(field);
  }

  // What the lesson waits for now: 0 nothing, 1 any key, 2 a letter or a line.
  function expectInput(kind) {
    if (!t.field) return;
    if (kind !== t.kind) t.clearField();
    t.kind = kind;
    // A tap is the key now; the keyboard would only hide the screen.
    if (kind === 1) t.closeKeyboard();
  }

  // The line the lesson is taking, as it shows it: the field holds it too, so
  // that a screen reader echoes what is typed and the device's keyboard edits it.
  function showLine(text) {
    if (!t.field || t.composing) return;
    var shown = Array.from(text);
    t.shown = shown;
    t.passed = shown.map(function () { return true; });
    if (t.field.value !== text) {
      t.field.value = text;
      if (document.activeElement === t.field) t.field.setSelectionRange(text.length, text.length);
    }
  }

  return { start: start, expectInput: expectInput, showLine: showLine };
}
