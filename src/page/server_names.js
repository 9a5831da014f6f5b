// The name each save gets in the class folder, so that no save ever
// replaces another there: the score file's name without ".ZF2", then
// ~STATION~LESSON~NNN.ZF2. STATION (8 of A-Z, 2-7) is made once per browser
// and kept; LESSON (6) is made for each lesson run; NNN counts the saves of
// that lesson from 001. Read from the end, as the fixed lengths allow.
var ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
var STATION_KEY = 'zafirek2-station';
var PATTERN = /^(.*)~([A-Z2-7]{8})~([A-Z2-7]{6})~(\d{3})\.ZF2$/;
var memoryStation = '';

function randomId(length) {
  var bytes = new Uint8Array(length);
  crypto.getRandomValues(bytes);
  var id = '';
  for (var i = 0; i < length; i++) id += ALPHABET.charAt(bytes[i] & 31);
  return id;
}

// This browser's station, made at its first save and kept from then on.
export function stationId() {
  try {
    var kept = localStorage.getItem(STATION_KEY);
    if (kept && /^[A-Z2-7]{8}$/.test(kept)) return kept;
    var made = randomId(8);
    localStorage.setItem(STATION_KEY, made);
    return made;
  } catch (e) {
    // No storage: one station for as long as the page is open.
    if (!memoryStation) memoryStation = randomId(8);
    return memoryStation;
  }
}

export function newLessonId() {
  return randomId(6);
}

export function serverName(fileName, station, lesson, number) {
  return fileName.replace(/\.ZF2$/i, '') + '~' + station + '~' + lesson + '~' + String(number).padStart(3, '0') + '.ZF2';
}

// { file, station, lesson, number } of a name made by serverName, or null.
export function parseServerName(name) {
  var match = PATTERN.exec(name);
  if (!match) return null;
  return { file: match[1] + '.ZF2', station: match[2], lesson: match[3], number: Number(match[4]) };
}

// Whether `later` is a later save of the lesson run that saved `earlier`:
// the lesson only ever appends to its log lines (the lines after the
// header and the legend), so each of the earlier ones starts the later one;
// and its header only grows, each save adding the players' entries once
// more, where a new run starts it again with one entry. Two runs that the
// bytes cannot tell apart (a restart by the same student, stopped with the
// same answers so far) count as one: both saves stay in the folder, and
// the report shows the later.
export function sameLessonRun(earlier, later) {
  var decoder = new TextDecoder('latin1');
  var before = decoder.decode(earlier).split('\r\n');
  var after = decoder.decode(later).split('\r\n');
  if (before.length !== after.length || after[0].trimEnd().length < before[0].trimEnd().length) return false;
  for (var i = 2; i < before.length; i++) {
    if (after[i].slice(0, before[i].length) !== before[i]) return false;
  }
  return true;
}

// The folder's files under names a teacher can read, for a zip: the last
// save of each lesson under its score file's name (a second lesson of that
// name as !AMEHME-2.ZF2, and so on), the earlier saves in earlier/ under
// their names in the folder; a file named otherwise as it is.
export function readableNames(files) {
  var lessons = new Map();
  var named = [];
  files.forEach(function (file) {
    var parts = parseServerName(file.name);
    if (!parts) {
      named.push({ name: file.name, bytes: file.bytes });
      return;
    }
    var key = parts.file + '~' + parts.station + '~' + parts.lesson;
    var last = lessons.get(key);
    if (!last || parts.number > last.parts.number) {
      if (last) named.push({ name: 'earlier/' + last.file.name, bytes: last.file.bytes });
      lessons.set(key, { parts: parts, file: file });
    } else {
      named.push({ name: 'earlier/' + file.name, bytes: file.bytes });
    }
  });
  var taken = new Set(named.map(function (file) { return file.name; }));
  var keys = Array.from(lessons.keys()).sort();
  keys.forEach(function (key) {
    var lesson = lessons.get(key);
    var base = lesson.parts.file.replace(/\.ZF2$/, '');
    var name = lesson.parts.file;
    for (var n = 2; taken.has(name); n++) name = base + '-' + n + '.ZF2';
    taken.add(name);
    named.push({ name: name, bytes: lesson.file.bytes });
  });
  return named.sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
}
