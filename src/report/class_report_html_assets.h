// The class report page's style sheet and script, kept apart from the code
// that writes the page.
#pragma once

#include <string_view>

namespace zafirek::report_page {

// Many of these class names are set elsewhere. The page writer sets typed, file, folder and the
// chart classes; the script sets r, w and o on single picks, unfinished on a verb's row and
// table-alone on the body. Renaming one means changing it there too. For print, table-alone leaves
// only the heading, the summary and the class table; otherwise each student starts a new page. The
// print rule for class rows needs !important to override the rule that hides rows past the first
// page.
inline constexpr std::string_view kStyle = R"(
:root { --right: #1b7a32; --wrong: #b3261e; --open: #8a6d00; --line: #c8c8c8; }
body { font: 14px/1.45 system-ui, sans-serif; color: #111; margin: 16px auto; max-width: 1100px; padding: 0 12px; }
h1 { font-size: 22px; margin: 0 0 4px; } h2 { font-size: 18px; margin: 24px 0 8px; } h3 { font-size: 16px; margin: 0; }
table { border-collapse: collapse; }
th, td { border-bottom: 1px solid var(--line); padding: 3px 8px; text-align: left; vertical-align: top; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
th button { font: inherit; font-weight: bold; border: 0; background: none; padding: 0; cursor: pointer; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
.typed { font-family: ui-monospace, monospace; white-space: pre; }
.try, .detail b, .detail i { display: inline-block; border: 1px solid currentColor; border-radius: 3px;
  padding: 0 3px; margin: 1px 2px 1px 0; font-weight: normal; font-style: normal; }
.right, .r { color: var(--right); } .wrong, .w { color: var(--wrong); }
.o { color: var(--open); border-style: dashed !important; }
.try.wrong, .detail i.w { text-decoration: line-through; }
.empty { font-style: italic; }
tr.unfinished td { background: #fff6d6; }
figure { margin: 8px 0 16px; } figcaption { font-weight: bold; }
svg.chart { width: 100%; height: auto; }
svg.chart .bar { fill: #3465a4; } svg.chart .bar.zero { fill: var(--wrong); }
svg.chart .none { fill: none; stroke: #999; stroke-dasharray: 2 2; }
svg.chart .axis { stroke: #555; stroke-width: 1; } svg.chart .grid { stroke: #ddd; stroke-width: 1; }
svg.chart text { font-size: 11px; fill: #333; } svg.chart text.verb { font-size: 8px; }
.legend { font-size: 12px; color: #444; margin: 0 0 8px; }
.legend .key { display: inline-block; width: 10px; height: 10px; margin: 0 3px 0 10px; vertical-align: middle; }
#class { table-layout: auto; }
td.when, td.n { white-space: nowrap; } td.file { overflow-wrap: break-word; }
h2 .print-class { font: inherit; font-size: 13px; font-weight: normal; margin-left: 12px; }
.pager { margin: 6px 0; } .pager button { font: inherit; margin-right: 6px; }
details.student { border-top: 2px solid #888; padding: 8px 0; }
details.student summary { cursor: pointer; }
.facts { margin: 4px 0 8px; }
@page { size: A4; margin: 10mm 12mm; }
@media print {
  body { font-size: 9.5pt; max-width: none; margin: 0; padding: 0; }
  h1, h2, h3, figcaption { break-after: avoid; } section.keep, .legend { break-inside: avoid; }
  #class { width: 100%; font-size: 8pt; } #class th, #class td { padding: 2px 4px; }
  .print-class, td.file .folder { display: none; }
  body.table-alone > :not(#class-table):not(h1):not(.summary) { display: none !important; }
  /* What the screen says of the names to click; on paper each student follows. */
  #details-head > h2, #details-head > p { display: none; }
  /* A student's 73 verbs on one page. */
  table.detail { font-size: 6.3pt; line-height: 1.05; }
  table.detail th, table.detail td { padding: 0 4px; }
  .detail b, .detail i { margin: 0 2px 0 0; padding: 0 2px; }
  details.student h3 { font-size: 10pt; } details.student .facts { margin: 1px 0 2px; font-size: 7.5pt; line-height: 1.2; }
  details.student { padding: 0; }
  a { color: inherit; text-decoration: none; }
  th button::after { content: none !important; }
  thead { display: table-header-group; }
  tr, figure { break-inside: avoid; }
  details.student { break-before: page; border: 0; }
  details.student summary { list-style: none; }
  tr.unfinished td { background: none; font-style: italic; }
  .pager, #rows-shown { display: none; }
  #class tbody tr { display: table-row !important; }
}
)";

// Sorting by a click on a column head (text by the Turkish alphabet, numbers
// by value, back the other way on a second click), a page of rows at a time
// for a large class, and a student's detail built when it is opened or the
// page is printed.
inline constexpr std::string_view kScript = R"(
(function () {
  var collator = new Intl.Collator('tr');
  var texts = JSON.parse(document.getElementById('page-texts').textContent);
  // A text of the page's language with {1}, {2}, ... filled in.
  function say(key) {
    var values = arguments;
    return texts[key].replace(/\{(\d)\}/g, function (all, n) {
      return n < values.length ? String(values[n]) : all;
    });
  }
  var table = document.getElementById('class');
  var rows = Array.prototype.slice.call(table.tBodies[0].rows);
  var order = rows;
  var pageRows = Number(table.getAttribute('data-page-rows'));
  var first = 0;
  // A large class keeps one page of rows in the table; the others wait
  // outside it, so neither sorting nor paging lays out more than a page.
  function show(list) {
    var body = document.createElement('tbody');
    for (var i = 0; i < list.length; i++) body.appendChild(list[i]);
    table.replaceChild(body, table.tBodies[0]);
  }
  function showPage() {
    if (rows.length <= pageRows) {
      show(order);
      return;
    }
    show(order.slice(first, first + pageRows));
    document.getElementById('page-text').textContent =
      say('rows', first + 1, Math.min(first + pageRows, rows.length), rows.length);
  }
  if (rows.length > pageRows) showPage();
  document.getElementById('rows-shown').textContent = '';
  document.querySelectorAll('.pager button').forEach(function (button) {
    button.addEventListener('click', function () {
      var step = Number(button.getAttribute('data-step'));
      var last = (Math.ceil(rows.length / pageRows) - 1) * pageRows;
      first = step === 0 ? 0 : Math.max(0, Math.min(first + step * pageRows, last));
      showPage();
    });
  });
  // Each column's order is worked out once; later clicks reuse it.
  var orders = [];
  function orderOf(column, numeric) {
    if (orders[column]) return orders[column];
    var keyed = rows.map(function (row, i) {
      var cell = row.cells[column];
      var key = cell.getAttribute('data-sort');
      if (key === null) key = cell.textContent;
      return { row: row, key: numeric ? Number(key) : key, i: i };
    });
    keyed.sort(function (a, b) {
      var by = numeric ? a.key - b.key : collator.compare(a.key, b.key);
      return by !== 0 ? by : a.i - b.i;
    });
    orders[column] = keyed.map(function (k) { return k.row; });
    return orders[column];
  }
  Array.prototype.forEach.call(table.tHead.rows[0].cells, function (head, column) {
    var button = head.querySelector('button');
    if (!button) return;
    button.addEventListener('click', function () {
      var ascending = head.getAttribute('aria-sort') !== 'ascending';
      Array.prototype.forEach.call(head.parentNode.cells, function (th) { th.removeAttribute('aria-sort'); });
      head.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
      order = orderOf(column, head.getAttribute('data-type') === 'number');
      if (!ascending) order = order.slice().reverse();
      first = 0;
      showPage();
    });
  });

  // A student's verbs, built from the compact log when they are opened.
  // Read when a detail is first opened; out of the document at once, where
  // its text would slow down every layout of the table.
  var dataNode = document.getElementById('verbs-data');
  var dataText = dataNode.textContent;
  dataNode.remove();
  var parsed = null;
  function studentData() {
    if (parsed === null) parsed = JSON.parse(dataText);
    return parsed;
  }
  var spelling = ['', 'ED', 'D', 'IED', 'OTHER'], pronunciation = ['', 'D', 'T', 'ED', 'OTHER'];
  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function picks(cell, text, labels) {
    // Digits, the last one followed by w (wrong) or o (no verdict) unless right.
    var end = text.length;
    var last = /[wo]$/.test(text) ? text[--end] : 'r';
    for (var i = 0; i < end; i++) {
      var verdict = i < end - 1 ? 'w' : last;
      cell.appendChild(element('b', verdict, labels[Number(text[i])]));
    }
  }
  function typed(cell, text, right) {
    var i = element('i', right ? 'r' : 'w');
    if (text === '') i.appendChild(element('span', 'empty', say('empty'))); else i.textContent = text;
    cell.appendChild(i);
  }
  function detail(index) {
    var row = rows[index - 1];
    var data = studentData();
    var log = data.logs[index - 1];
    var text = function (c) { return row.cells[c].textContent.trim(); };
    var box = element('details', 'student');
    box.id = 'student-' + index;
    box.open = true;
    var summary = element('summary');
    var title = element('h3');
    title.appendChild(element('span', 'typed', text(0)));
    title.appendChild(document.createTextNode(' \u00b7 ' + text(1) + ' \u00b7 ' + say('score', text(6))));
    summary.appendChild(title);
    box.appendChild(summary);
    var saves = Number(text(3));
    box.appendChild(element('p', 'facts', say('file', text(8), text(2)) +
      (saves > 1 ? say('saves', saves) : '') + '. ' + say('done', text(4)) +
      (/F10/.test(text(5)) ? say('stopped', parseInt(text(5), 10)) : '') + '.'));
    var practise = data.practise[index - 1];
    if (practise !== '') {
      box.appendChild(element('p', 'facts', say('practise', practise.split(' ').map(function (w) {
        return data.verbs[Number(w) - 1][0];
      }).join(', '))));
    }
    if (log === '') {
      box.appendChild(element('p', '', say('none')));
      return box;
    }
    var verbs = element('table', 'detail');
    var head = element('tr');
    head.appendChild(element('th', 'n', '#'));
    ['verb', 'spelling', 'pronunciation', 'typed'].forEach(function (key) { head.appendChild(element('th', '', say(key))); });
    verbs.appendChild(element('thead')).appendChild(head);
    var tbody = element('tbody');
    log.split('\n').forEach(function (line, w) {
      // "spelling,pronunciation" then + (finished) or - and the wrong answers.
      var comma = line.indexOf(','), mark = comma + 1;
      while (mark < line.length && line[mark] !== '+' && line[mark] !== '-') mark++;
      var complete = line[mark] === '+';
      var tr = element('tr', complete ? '' : 'unfinished');
      tr.appendChild(element('td', 'n', String(w + 1)));
      var verb = element('td', '', data.verbs[w][0]);
      if (!complete) { verb.appendChild(document.createTextNode(' ')); verb.appendChild(element('em', '', say('here'))); }
      tr.appendChild(verb);
      var s = element('td'), p = element('td'), t = element('td', 'typed');
      picks(s, line.slice(0, comma), spelling);
      picks(p, line.slice(comma + 1, mark), pronunciation);
      line.slice(mark + 1).split('\t').slice(1).forEach(function (text) { typed(t, text, false); });
      if (complete) typed(t, data.verbs[w][1], true);
      tr.appendChild(s); tr.appendChild(p); tr.appendChild(t);
      tbody.appendChild(tr);
    });
    verbs.appendChild(tbody);
    box.appendChild(verbs);
    return box;
  }
  var details = document.getElementById('details');
  function open(hash) {
    var match = /^#student-(\d+)$/.exec(hash);
    if (!match || Number(match[1]) < 1 || Number(match[1]) > rows.length) return;
    details.textContent = '';
    var box = detail(Number(match[1]));
    details.appendChild(box);
    box.scrollIntoView();
  }
  window.addEventListener('hashchange', function () { open(location.hash); });
  open(location.hash);
  // The class table alone: its button, or the page opened at #class-table.
  var tableAlone = false;
  function markTableAlone() {
    document.body.classList.toggle('table-alone', tableAlone || location.hash === '#class-table');
  }
  markTableAlone();
  window.addEventListener('hashchange', markTableAlone);
  document.querySelector('.print-class').addEventListener('click', function () {
    tableAlone = true;
    markTableAlone();
    window.print();
  });
  var before = null;
  window.addEventListener('beforeprint', function () {
    if (document.body.classList.contains('table-alone')) {
      show(order);
      return;
    }
    before = Array.prototype.slice.call(details.childNodes);
    details.textContent = '';
    var fragment = document.createDocumentFragment();
    for (var i = 1; i <= rows.length; i++) fragment.appendChild(detail(i));
    details.appendChild(fragment);
    show(order);
  });
  window.addEventListener('afterprint', function () {
    tableAlone = false;
    markTableAlone();
    if (before === null) {
      showPage();
      return;
    }
    details.textContent = '';
    before.forEach(function (node) { details.appendChild(node); });
    before = null;
    showPage();
  });
})();
)";

}  // namespace zafirek::report_page
