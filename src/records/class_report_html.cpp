// The class report as one self-contained page: nothing is fetched (the page
// forbids it itself), the class table sorts by any column, a chart per
// question, every student's verbs in detail, and a layout for A4 paper.
#include <algorithm>
#include <cstdio>

#include "catalogue/verb_catalogue.h"
#include "pc/codepage857.h"
#include "records/class_report.h"

namespace zafirek {
namespace {

// Assembles the page as HTML text in a buffer that the append functions add to in turn. The
// callback form of renderHtml puts out the head, class table, charts and hardest-verb tables, then
// each student's details, then the skipped files and the script; the string form joins those
// pieces. Text that students typed is decoded and then escaped by typed or appendTyped before it
// enters the markup. The style sheet and the script find their targets by class names and
// attributes written in the functions below, so they must change together.
constexpr std::string_view kStyle = R"(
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
svg.chart .bar { fill: #3465a4; } svg.chart .none { fill: #bbb; }
svg.chart .axis { stroke: #555; stroke-width: 1; } svg.chart .grid { stroke: #ddd; stroke-width: 1; }
svg.chart text { font-size: 11px; fill: #333; }
details.student { border-top: 2px solid #888; padding: 8px 0; }
details.student summary { cursor: pointer; }
.facts { margin: 4px 0 8px; }
@page { size: A4; margin: 14mm 12mm; }
@media print {
  body { font-size: 9.5pt; max-width: none; margin: 0; padding: 0; }
  a { color: inherit; text-decoration: none; }
  th button::after { content: none !important; }
  thead { display: table-header-group; }
  tr, figure { break-inside: avoid; }
  details.student { break-before: page; border: 0; }
  details.student summary { list-style: none; }
  tr.unfinished td { background: none; font-style: italic; }
}
)";

// Sorting by a click on a column head; text by the Turkish alphabet, numbers
// by value, and back the other way on a second click.
constexpr std::string_view kScript = R"(
(function () {
  function key(cell) { return cell.getAttribute('data-sort') !== null ? cell.getAttribute('data-sort') : cell.textContent; }
  function sortBy(table, column, head) {
    var numeric = head.getAttribute('data-type') === 'number';
    var ascending = head.getAttribute('aria-sort') !== 'ascending';
    Array.prototype.forEach.call(head.parentNode.cells, function (th) { th.removeAttribute('aria-sort'); });
    head.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = key(a.cells[column]), y = key(b.cells[column]);
      var order = numeric ? Number(x) - Number(y) : x.localeCompare(y, 'tr');
      return ascending ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  document.querySelectorAll('table.sortable').forEach(function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (head, column) {
      var button = head.querySelector('button');
      if (button) button.addEventListener('click', function () { sortBy(table, column, head); });
    });
  });
  var opened = [];
  window.addEventListener('beforeprint', function () {
    opened = Array.prototype.filter.call(document.querySelectorAll('details'), function (d) { return !d.open; });
    opened.forEach(function (d) { d.open = true; });
  });
  window.addEventListener('afterprint', function () { opened.forEach(function (d) { d.open = false; }); });
})();
)";

// Works byte by byte on UTF-8: the bytes of a multi-byte letter are all 0x80 or above, so none can
// match a case here and be split. Both kinds of quote are replaced, so the result also fits inside
// an attribute value.
void appendEscaped(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
}

std::string escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendEscaped(out, utf8);
    return out;
}

// What the student typed, into the page: plain ASCII as it is, the rest
// decoded first.
void appendTyped(std::string& out, std::string_view cp857) {
    const bool plain = std::all_of(cp857.begin(), cp857.end(), [](char c) {
        return pc::isPrintableAscii(static_cast<unsigned char>(c));
    });
    appendEscaped(out, plain ? std::string(cp857) : pc::shownAsUtf8(cp857));
}

// What the student typed, safe in the page.
std::string typed(std::string_view cp857) { return escaped(pc::shownAsUtf8(cp857)); }

// The html argument goes in as it stands, so callers must escape its text first; sortKey is plain
// text and is escaped here. Without a key the script falls back to the text in the cell. The
// number flag just aligns the cell: sorting by value is decided by data-type on the column head.
std::string cell(std::string_view html, std::string_view sortKey = {}, bool number = false) {
    std::string out = number ? "<td class=\"n\"" : "<td";
    if (!sortKey.empty()) out += " data-sort=\"" + escaped(sortKey) + "\"";
    return out + ">" + std::string(html) + "</td>";
}

std::string numberCell(long long value) {
    const std::string text = std::to_string(value);
    return cell(text, text, true);
}

// MM-DD-YYYY HH:MM:SS as a key that sorts by time.
std::string savedKey(const StudentRow& s) {
    // Puts the year first, so 03-09-1991 14:05:00 becomes 1991030914:05:00, and comparing the keys
    // as text gives the order in time. The column must stay a text column, since Number() would
    // make NaN of the colons. A date shorter than six characters makes substr throw
    // std::out_of_range.
    return s.date.substr(6, 4) + s.date.substr(0, 2) + s.date.substr(3, 2) + s.time;
}

void appendClassTable(std::string& out, const ClassReport& report) {
    out += "<h2>Class</h2>\n<table id=\"class\" class=\"sortable\"><thead><tr>";
    struct Head {
        std::string_view title;
        bool number;
    };
    // The order must match the cell calls in the loop below, because the script sorts by column
    // position. Where number is true the keys are compared by value, so 9 comes before 10, and
    // each such cell needs a key that Number() can read.
    constexpr Head kHeads[] = {
        {"Name", false}, {"Section", false},        {"Saved", false},
        {"Saves", true}, {"Verbs done", true},      {"Question reached", true},
        {"Score", true}, {"First try right", true}, {"File", false}};
    for (const Head& h : kHeads) {
        out += std::string(h.number ? "<th class=\"n\" data-type=\"number\">" : "<th>") +
               "<button type=\"button\">" + std::string(h.title) + "</button></th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    const int verbCount = static_cast<int>(listedVerbs().size());
    // Counts up before use, so the first row links to #student-1, the id that renderHtml's own
    // counter gives the first student. Both loops have to run over the students in the same order.
    int index = 0;
    for (const StudentRow& s : report.students()) {
        ++index;
        const int share = percentOf(s.firstTryRight, s.questionsAnswered);
        out += "<tr>";
        // The link text is escaped by typed, but the key is passed only decoded because cell
        // escapes it; doing so here too would escape an ampersand twice and spoil the key.
        out += cell("<a href=\"#student-" + std::to_string(index) + "\" class=\"typed\">" +
                        typed(s.loginName) + "</a>",
                    pc::shownAsUtf8(s.loginName));
        out += cell("<span class=\"typed\">" + typed(s.section) + "</span>",
                    pc::shownAsUtf8(s.section));
        out += cell(escaped(s.date + " " + s.time), savedKey(s));
        out += numberCell(s.saves);
        // The key is the bare count: Number() would make NaN of a text such as "12 of 100".
        out += cell(std::to_string(s.verbsCompleted) + " of " + std::to_string(verbCount),
                    std::to_string(s.verbsCompleted), true);
        out +=
            cell(s.stopped ? std::to_string(s.questionReached) + " (F10)" : std::string("all done"),
                 std::to_string(s.questionReached), true);
        out += numberCell(s.score);
        out += cell(std::to_string(share) + "% (" + std::to_string(s.firstTryRight) + " of " +
                        std::to_string(s.questionsAnswered) + ")",
                    std::to_string(share), true);
        out += cell(escaped(fileNameText(s.source)), fileNameText(s.source));
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

// Draws one bar per verb in an SVG whose y axis runs downwards: the plot reaches from y 8 at 100%
// to y 128 at 0%. The width grows with the list, for 100 verbs 40 + 100 * 12 + 8 = 1248 units,
// which the viewBox scales to the page.
void appendChart(std::string& out, const ClassReport& report, Question question) {
    constexpr int kBarPx = 10, kStepPx = 12, kLeftPx = 40, kTopPx = 8, kPlotPx = 120,
                  kBottomPx = 26;
    const int verbCount = static_cast<int>(listedVerbs().size());
    const int widthPx = kLeftPx + verbCount * kStepPx + 8;
    const int heightPx = kTopPx + kPlotPx + kBottomPx;
    const std::string name(questionName(question));
    // The id takes the first word of the name, or the whole name if it has no blank, since find
    // then gives npos. The capital is made by ASCII arithmetic, so the name must begin with a
    // letter from a to z.
    out += "<figure id=\"chart-" + std::string(name.substr(0, name.find(' '))) + "\"><figcaption>" +
           char(name[0] - 'a' + 'A') + name.substr(1) +
           ": students right at the first try, per verb</figcaption>\n";
    out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
           std::to_string(widthPx) + " " + std::to_string(heightPx) +
           "\" role=\"img\" aria-label=\"" + name +
           ", share right at the first try for each verb\">\n";
    char buffer[256];
    for (const int percent : {0, 50, 100}) {
        // Gives y 128 for 0, 68 for 50 and 8 for 100. The 4 added for the label lowers its
        // baseline, so that the figure sits about level with its line.
        const int y = kTopPx + kPlotPx - kPlotPx * percent / 100;
        std::snprintf(buffer, sizeof buffer,
                      "<line class=\"grid\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
                      "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%d%%</text>\n",
                      kLeftPx, y, widthPx - 8, y, kLeftPx - 4, y + 4, percent);
        out += buffer;
    }
    for (int w = 1; w <= verbCount; ++w) {
        const QuestionTally& t = report.tally(w, question);
        const int x = kLeftPx + (w - 1) * kStepPx + 1;
        // Multiplying first keeps the fraction: 3 of 4 gives 120 * 3 / 4 = 90, where 3 / 4 alone
        // would be 0. With no students a stub of 2 units avoids the division by zero; a verb
        // reached but not once right at the first try gets height 0.
        const int barPx = t.students == 0 ? 2 : kPlotPx * t.firstTryRight / t.students;
        const std::string title =
            std::to_string(w) + " " + listedVerbs()[w - 1].base + ": " +
            (t.students == 0
                 ? std::string("nobody reached it")
                 : std::to_string(t.firstTryRight) + " of " + std::to_string(t.students) + " (" +
                       std::to_string(percentOf(t.firstTryRight, t.students)) + "%)");
        // SVG places a rectangle by its top edge, so a bar of 90 starts at y 38 and ends on the
        // axis at 128. The element stays open for the title that follows, which browsers show as a
        // tooltip.
        std::snprintf(
            buffer, sizeof buffer,
            "<rect class=\"%s\" data-word=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\">",
            t.students == 0 ? "none" : "bar", w, x, kTopPx + kPlotPx - barPx, kBarPx, barPx);
        out += buffer + std::string("<title>") + escaped(title) + "</title></rect>\n";
        // Labels 1, 5, 10, 15 and so on: at 12 units a verb, a number under every bar would crowd
        // its neighbours.
        if (w == 1 || w % 5 == 0) {
            std::snprintf(buffer, sizeof buffer,
                          "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%d</text>\n",
                          x + kBarPx / 2, kTopPx + kPlotPx + 16, w);
            out += buffer;
        }
    }
    std::snprintf(buffer, sizeof buffer,
                  "<line class=\"axis\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n", kLeftPx,
                  kTopPx + kPlotPx, widthPx - 8, kTopPx + kPlotPx);
    out += buffer;
    out += "</svg></figure>\n";
}

void appendHardest(std::string& out, const ClassReport& report, Question question) {
    const std::vector<int> words = report.hardestVerbs(question, 10);
    out += "<h3>" + std::string(questionName(question)) + "</h3>\n";
    if (words.empty()) {
        out += "<p>Every student was right at the first try.</p>\n";
        return;
    }
    out +=
        "<table class=\"hardest\"><thead><tr><th class=\"n\">#</th><th>Verb</th>"
        "<th class=\"n\">Needed more than one try</th>";
    // This head and the extra cell in the loop hang on the same test; changing one alone would put
    // heads and rows out of step.
    if (question == Question::Typed) out += "<th>Wrong forms (students)</th>";
    out += "</tr></thead><tbody>\n";
    for (const int w : words) {
        const QuestionTally& t = report.tally(w, question);
        out += "<tr><td class=\"n\">" + std::to_string(w) + "</td><td>" +
               escaped(listedVerbs()[w - 1].base) + "</td><td class=\"n\">" +
               std::to_string(t.neededMore()) + " of " + std::to_string(t.students) + " (" +
               std::to_string(percentOf(t.neededMore(), t.students)) + "%)</td>";
        if (question == Question::Typed) {
            out += "<td>";
            for (const WrongForm& f : report.commonWrongForms(w, 12)) {
                // An empty answer is shown as a word in italics, which tells it from a typed form.
                // The blank after each count lies outside the typed span, whose white space does
                // not wrap, and so gives a long list places to break.
                out += "<span class=\"try wrong typed\">" +
                       (f.form.empty() ? std::string("<span class=\"empty\">empty</span>")
                                       : typed(f.form)) +
                       "</span>&times;" + std::to_string(f.students) + " ";
            }
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

// The detail is most of a large class's page, so its markup is kept short:
// <b> a pick, <i> a typed attempt, r right, w wrong, o stopped before the verdict.
void appendPicks(std::string& out, const std::vector<Pick>& picks, CategorySet set) {
    for (const Pick& p : picks) {
        out += p.verdict == Verdict::Right   ? "<b class=r>"
               : p.verdict == Verdict::Wrong ? "<b class=w>"
                                             : "<b class=o>";
        out += categoryLabel(set, p.option);  // labels need no escaping
        out += "</b>";
    }
}

void appendStudent(std::string& out, const StudentRow& s, int index) {
    out += "<details class=\"student\" id=\"student-" + std::to_string(index) + "\"><summary><h3>" +
           "<span class=\"typed\">" + typed(s.loginName) + "</span> &middot; " + typed(s.section) +
           " &middot; score " + std::to_string(s.score) + "</h3></summary>\n";
    out +=
        "<p class=\"facts\">File " + escaped(fileNameText(s.source)) + ", saved " +
        escaped(s.date + " " + s.time) +
        (s.saves > 1 ? " (saved " + std::to_string(s.saves) + " times; the last score counts)"
                     : "") +
        ". " + std::to_string(s.verbsCompleted) + " of " + std::to_string(listedVerbs().size()) +
        " verbs done" +
        (s.stopped ? "; stopped with F10 at question " + std::to_string(s.questionReached) : "") +
        ".</p>\n";
    const std::vector<VerbEntry> verbs = s.detail();
    if (verbs.empty()) {
        // This path has to close the details element itself, because the return skips the closing
        // tags at the end; left open, it would swallow the next student.
        out += "<p>No verb was begun.</p></details>\n";
        return;
    }
    out +=
        "<table class=\"detail\"><thead><tr><th class=\"n\">#</th><th>Verb</th><th>Spelling</th>"
        "<th>Pronunciation</th><th>Typed answers</th></tr></thead><tbody>\n";
    for (const VerbEntry& v : verbs) {
        // Word numbers start at 1 and the list at 0, so word 1 is element 0. A number of 0 or past
        // the end would read outside the vector.
        const ListedVerb& verb = listedVerbs()[v.wordNumber - 1];
        // End tags of cells and rows are left out in this table: HTML lets the next td or tr, or
        // the end of the table body, close them.
        out += v.complete ? "<tr><td class=n>" : "<tr class=\"unfinished\"><td class=n>";
        out += std::to_string(v.wordNumber);
        out += "<td>";
        out += verb.base;  // the built-in list needs no escaping
        if (!v.complete) out += " <em>stopped here</em>";
        out += "<td>";
        appendPicks(out, v.spelling, CategorySet::Spelling);
        out += "<td>";
        appendPicks(out, v.pronunciation, CategorySet::Pronunciation);
        out += "<td class=typed>";
        for (const std::string& attempt : v.attempts) {
            // Compares the bytes before decoding and without folding, so a difference in case or
            // one extra blank makes the attempt wrong.
            out += attempt == verb.answer ? "<i class=r>" : "<i class=w>";
            if (attempt.empty()) {
                out += "<span class=empty>empty</span>";
            } else {
                appendTyped(out, attempt);
            }
            out += "</i>";
        }
        out += '\n';
    }
    out += "</tbody></table></details>\n";
}

}  // namespace

std::string renderHtml(const ClassReport& report) {
    std::string page;
    renderHtml(report, [&page](std::string_view piece) { page += piece; });
    return page;
}

// Calls write after each student and once at the end. The first piece holds everything above the
// details plus the first student; with no students the whole page goes out in the final call. The
// view points into out, which is cleared straight afterwards, so write must use or copy the bytes
// before it returns.
void renderHtml(const ClassReport& report, const std::function<void(std::string_view)>& write) {
    std::string out;
    // The policy stands ahead of the style and the script because a meta policy governs only what
    // comes after it. Without the two 'unsafe-inline' entries the browser would refuse the page's
    // own style and script blocks, and with them the layout and the sorting.
    out +=
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>ZAFIREK-2 class report</title>\n<style>";
    out += kStyle;
    out += "</style></head><body>\n<h1>ZAFIREK-2 class report</h1>\n<p class=\"summary\">";
    const std::size_t count = report.students().size();
    out += std::to_string(count) + (count == 1 ? " student" : " students");
    if (!report.skipped().empty()) {
        out +=
            ", " + std::to_string(report.skipped().size()) + " files skipped (listed at the end)";
    }
    out += ".</p>\n";
    appendClassTable(out, report);

    out += "<h2>First-try rights per verb</h2>\n";
    for (const Question question : kQuestions) appendChart(out, report, question);
    out += "<h2>Hardest verbs</h2>\n";
    for (const Question question : kQuestions) appendHardest(out, report, question);

    out +=
        "<h2>Every student, verb by verb</h2>\n<p>Right answers in green, wrong ones in red and "
        "struck through; a dashed pick was made when the lesson was stopped.</p>\n";
    int index = 0;
    for (const StudentRow& s : report.students()) {
        appendStudent(out, s, ++index);
        write(out);
        out.clear();
    }

    if (!report.skipped().empty()) {
        out += "<h2>Files not read</h2>\n<ul id=\"skipped\">\n";
        for (const SkippedFile& f : report.skipped()) {
            out += "<li><span class=\"typed\">" + escaped(fileNameText(f.source)) +
                   "</span>: " + escaped(f.reason) + "</li>\n";
        }
        out += "</ul>\n";
    }
    // The script comes at the end of the body because it looks up the table as soon as it runs; in
    // the head it would find none, and no column would sort.
    out += "<script>";
    out += kScript;
    out += "</script>\n</body></html>\n";
    write(out);
}

}  // namespace zafirek
