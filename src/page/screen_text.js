// The lesson's screen for those who cannot see it. A copy of its 25 rows as
// text in the document, kept in step with the canvas, for a screen reader to
// browse; and one live region that says what changed, as a person reading
// the screen out would: a new screen whole, top to bottom; at each step of
// the choice cursor the label of the option under it; otherwise the rows
// that changed since the student was last waited for, in the order they
// were written. A newer announcement replaces the one before: they never
// queue up behind a cursor that has moved on. Letters typed into a line are
// the lesson's text field's to echo: they are put there, never announced.

var COLUMNS = 40;
var WAIT_NONE = 0;   // what the lesson waits for next: 0 a pause, 1 any key, 2 a letter or a line
var SPOT_ENTRY = 1;  // where it waits: 1 the entry mark, 2 the label under the choice cursor
var SPOT_CHOICE = 2;
// What appears during a pause is said once the screen has stood this long,
// so that a screen drawn in two parts is said once, whole.
var PAUSE_SETTLE_MS = 200;

// A row as it is said: its blanks run together; a rule of dashes across it
// and the choice cursor's XXXXX say nothing.
export function spokenRow(row) {
  var words = row.replace(/\s+/g, ' ').trim();
  return /^(-{2,}|XXXXX)$/.test(words) ? '' : words;
}

// What to say for each screen the lesson shows: { kind, lines }, or null when
// what was said last still holds. `shown`: rows (25 strings of 40), changed
// (each row's order of writing), screen (one more at each clearing), waiting,
// spot, spotRow, spotColumn, spotLength, as the lesson hands them over.
export function makeNarrator() {
  var heardRows = null;  // the rows as they stood when the student was last waited for
  var heardScreen = -1;
  var typingOn = -1;     // the screen on which a line was being typed at the last present
  var last = { kind: '', text: '' };

  return function narrate(shown) {
    var rows = shown.rows;
    var kind = 'change';
    var lines;
    if (!heardRows || shown.screen !== heardScreen) {
      kind = 'screen';
      lines = rows.map(spokenRow).filter(Boolean);
    } else {
      var changed = [];
      for (var i = 0; i < rows.length; i++) if (rows[i] !== heardRows[i]) changed.push(i);
      changed.sort(function (a, b) { return shown.changed[a] - shown.changed[b] || a - b; });
      lines = changed.map(function (i) { return spokenRow(rows[i]); }).filter(Boolean);
    }
    // Every entry begins on a screen of its own: one the student typed on before is typed on still.
    var typed = shown.spot === SPOT_ENTRY && typingOn === shown.screen;
    typingOn = shown.spot === SPOT_ENTRY ? shown.screen : -1;
    if (shown.waiting !== WAIT_NONE) {
      heardRows = rows.slice();
      heardScreen = shown.screen;
    }
    if (typed) return null;
    if (shown.spot === SPOT_CHOICE) {
      var row = Array.from(rows[shown.spotRow - 1]);
      var label = spokenRow(row.slice(shown.spotColumn - 1, shown.spotColumn - 1 + shown.spotLength).join(''));
      if (label) {
        lines.push(label);
        if (kind === 'change') kind = 'label';
      }
    }
    if (!lines.length) return null;
    var text = lines.join('\n');
    // The same words again are news only after something of another kind:
    // the label rising after it was picked says the pick was right.
    if (text === last.text && kind === last.kind) return null;
    last = { kind: kind, text: text };
    return { kind: kind, lines: lines };
  };
}

// The line typed so far: the cells from where the entry's mark first stood to
// where it stands now, in reading order; null when no line is being typed.
export function makeEntryLine() {
  var start = -1;
  return function entryLine(shown) {
    if (shown.spot !== SPOT_ENTRY) {
      start = -1;
      return null;
    }
    var at = (shown.spotRow - 1) * COLUMNS + shown.spotColumn - 1;
    if (start < 0 || at < start) start = at;  // a new entry, or its rows scrolled away
    var cells = [];
    shown.rows.forEach(function (row) {
      var chars = Array.from(row);
      for (var c = 0; c < COLUMNS; c++) cells.push(chars[c] || ' ');
    });
    return cells.slice(start, at).join('');
  };
}

// The text copy #screen-text and the live region #lesson-says of the page;
// `showLine(text)` puts the line being typed into the lesson's field.
export function makeScreenText(showLine) {
  var copy = document.getElementById('screen-text');
  var says = document.getElementById('lesson-says');
  var narrate = makeNarrator();
  var entryLine = makeEntryLine();
  var rowNodes = [];
  var pending = null;  // a timer for what a pause shows
  for (var r = 0; r < 25; r++) rowNodes.push(copy.appendChild(document.createElement('div')));

  // Replaced whole, never added to: one announcement at a time.
  var announce = function (lines) {
    while (says.firstChild) says.removeChild(says.firstChild);
    lines.forEach(function (line) {
      says.appendChild(document.createElement('p')).textContent = line;
    });
  };

  return {
    // One screen as the lesson hands it over (see makeNarrator).
    show: function (shown) {
      shown.rows.forEach(function (row, i) {
        var text = row.replace(/ +$/, '');
        if (rowNodes[i].textContent !== text) rowNodes[i].textContent = text;
      });
      var said = narrate(shown);
      if (said) {
        if (pending !== null) clearTimeout(pending);
        pending = null;
        if (shown.waiting === WAIT_NONE) {
          pending = setTimeout(function () {
            pending = null;
            announce(said.lines);
          }, PAUSE_SETTLE_MS);
        } else {
          announce(said.lines);
        }
      }
      var line = entryLine(shown);
      if (line !== null) showLine(line);
    },
  };
}
