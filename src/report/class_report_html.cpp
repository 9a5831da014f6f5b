// The class report as one self-contained page: nothing is fetched (the page
// forbids it itself), the class table sorts by any column, a chart per
// question, every student's verbs in detail, and a layout for A4 paper.
#include <algorithm>
#include <cstdio>

#include "catalogue/verb_catalogue.h"
#include "pc/codepage857.h"
#include "report/class_report.h"
#include "report/class_report_html_assets.h"

namespace zafirek {
namespace {

using report_page::kScript;
using report_page::kStyle;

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

// What the student typed, safe in the page.
std::string typed(std::string_view cp857) { return escaped(pc::shownAsUtf8(cp857)); }

// MM-DD-YYYY HH:MM:SS as a key that sorts by time.
std::string savedKey(const StudentRow& s) {
    std::string key(s.date().substr(6, 4));
    key += s.date().substr(0, 2);
    key += s.date().substr(3, 2);
    key += s.time();
    return key;
}

constexpr int kPageRows = 100;

void appendClassTable(std::string& out, const ClassReport& report, const ReportWriter& write) {
    out += "<h2>Class</h2>\n";
    const std::size_t count = report.students().size();
    if (count > static_cast<std::size_t>(kPageRows)) {
        out +=
            "<p class=\"pager\"><button type=\"button\" data-step=\"0\">First</button>"
            "<button type=\"button\" data-step=\"-1\">Previous</button>"
            "<button type=\"button\" data-step=\"1\">Next</button> <span id=\"page-text\">"
            "</span></p>\n";
    }
    out += "<table id=\"class\" class=\"sortable\" data-page-rows=\"" + std::to_string(kPageRows) +
           "\"><thead><tr>";
    struct Head {
        std::string_view title;
        bool number;
    };
    constexpr Head kHeads[] = {{"Name", false},      {"Section", false},
                               {"Saved", false},     {"Saves", true},
                               {"Verbs done", true}, {"Question reached", true},
                               {"Score", true},      {"First try right", true},
                               {"File", false},      {"To practise", true}};
    for (const Head& h : kHeads) {
        out += std::string(h.number ? "<th class=\"n\" data-type=\"number\">" : "<th>") +
               "<button type=\"button\">" + std::string(h.title) + "</button></th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    const int verbCount = static_cast<int>(listedVerbs().size());
    int index = 0;
    // Closing tags left out: a large class's table is most of the page.
    for (const StudentRow& s : report.students()) {
        ++index;
        const std::string number = std::to_string(index);
        const int share = percentOf(s.firstTryRight, s.questionsAnswered);
        out += "<tr id=r" + number + "><td><a href=\"#student-" + number + "\" class=\"typed\">" +
               typed(s.loginName) + "</a>";
        out += "<td class=typed>" + typed(s.section);
        out += "<td data-sort=" + savedKey(s) + ">" +
               escaped(std::string(s.date()) + " " + std::string(s.time()));
        out += "<td class=n>" + std::to_string(s.saves);
        out += "<td class=n data-sort=" + std::to_string(s.verbsCompleted) + ">" +
               std::to_string(s.verbsCompleted) + " of " + std::to_string(verbCount);
        out += "<td class=n data-sort=" + std::to_string(s.questionReached) + ">" +
               (s.stopped ? std::to_string(s.questionReached) + " (F10)" : std::string("all done"));
        out += "<td class=n>" + std::to_string(s.score);
        out +=
            "<td class=n data-sort=" + std::to_string(s.answeredNothing() ? -1 : share) + ">" +
            (s.answeredNothing() ? std::string("no answers")
                                 : std::to_string(share) + "% (" + std::to_string(s.firstTryRight) +
                                       " of " + std::to_string(s.questionsAnswered) + ")");
        out += "<td>" + escaped(fileNameText(report.source(s)));
        // The verbs themselves are in the student's detail.
        out += "<td class=n>" + std::to_string(s.toPractise().size()) + "\n";
        writeWhenLarge(out, write);
    }
    out += "</tbody></table>\n";
}

// The averages per section and for the class, and the hardest kind of question.
void appendAverages(std::string& out, const ClassReport& report) {
    out +=
        "<h2>Averages</h2>\n<table id=\"averages\"><thead><tr><th>Section</th>"
        "<th class=\"n\">Students</th><th class=\"n\">Average score</th>"
        "<th class=\"n\">Average verbs done</th><th class=\"n\">First try right</th>"
        "<th class=\"n\">Spelling</th><th class=\"n\">Pronunciation</th>"
        "<th class=\"n\">Typed form</th><th>Hardest question</th></tr></thead><tbody>\n";
    std::vector<GroupSummary> groups = report.sectionSummaries();
    if (groups.size() == 1) groups.clear();
    groups.push_back(report.classSummary());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupSummary& g = groups[i];
        const bool whole = i + 1 == groups.size();
        out += whole ? "<tr class=\"class\"><td><b>Class</b>"
                     : "<tr><td class=typed>" + typed(g.section);
        out += "<td class=n>" + std::to_string(g.students);
        if (g.answered == 0) {
            out += "<td colspan=7>no answers yet\n";
            continue;
        }
        char figures[96];
        std::snprintf(figures, sizeof figures, "<td class=n>%.1f<td class=n>%.1f", g.averageScore(),
                      g.averageVerbsCompleted());
        out += figures;
        out += "<td class=n>" +
               std::to_string(percentOf(g.firstTries.right, g.firstTries.answered)) + "%";
        for (const FirstTries& t : g.byQuestion) {
            out += "<td class=n>" + (t.answered == 0
                                         ? std::string("&ndash;")
                                         : std::to_string(percentOf(t.right, t.answered)) + "%");
        }
        Question hardest = Question::Spelling;
        out += "<td>" +
               (g.hardestQuestion(hardest) ? std::string(questionName(hardest)) : std::string()) +
               "\n";
    }
    out += "</tbody></table>\n";
    std::string notes;
    if (const int left = report.answeredNothing(); left > 0) {
        notes += std::to_string(left) + (left == 1 ? " student" : " students") +
                 " stopped before the first answer and left out of the averages. ";
    }
    if (const std::size_t empty = report.emptyLessons().size(); empty > 0) {
        notes += std::to_string(empty) + (empty == 1 ? " lesson was" : " lessons were") +
                 " stopped before anyone logged in (";
        for (std::size_t i = 0; i < empty && i < 5; ++i) {
            notes += (i == 0 ? "" : ", ") + escaped(fileNameText(report.emptyLessons()[i]));
        }
        notes += empty > 5 ? ", ...)." : ").";
    }
    if (!notes.empty()) out += "<p id=\"left-out\">" + notes + "</p>\n";
}

void appendChart(std::string& out, const ClassReport& report, Question question) {
    constexpr int kBarPx = 10, kStepPx = 12, kLeftPx = 40, kTopPx = 8, kPlotPx = 120,
                  kBottomPx = 26;
    const int verbCount = static_cast<int>(listedVerbs().size());
    const int widthPx = kLeftPx + verbCount * kStepPx + 8;
    const int heightPx = kTopPx + kPlotPx + kBottomPx;
    const std::string name(questionName(question));
    out += "<figure id=\"chart-" + std::string(name.substr(0, name.find(' '))) + "\"><figcaption>" +
           char(name[0] - 'a' + 'A') + name.substr(1) +
           ": students right at the first try, per verb</figcaption>\n";
    out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
           std::to_string(widthPx) + " " + std::to_string(heightPx) +
           "\" role=\"img\" aria-label=\"" + name +
           ", share right at the first try for each verb\">\n";
    char buffer[256];
    for (const int percent : {0, 50, 100}) {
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
        // Nobody right is a red stub, told from a verb nobody reached (an
        // outline over the whole height).
        const int barPx = t.students == 0 ? kPlotPx
                          : t.firstTryRight == 0
                              ? 3
                              : std::max(3, kPlotPx * t.firstTryRight / t.students);
        const std::string title =
            std::to_string(w) + " " + listedVerbs()[w - 1].base + ": " +
            (t.students == 0
                 ? std::string("nobody reached it")
                 : std::to_string(t.firstTryRight) + " of " + std::to_string(t.students) + " (" +
                       std::to_string(percentOf(t.firstTryRight, t.students)) + "%)");
        std::snprintf(
            buffer, sizeof buffer,
            "<rect class=\"%s\" data-word=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\">",
            t.students == 0        ? "none"
            : t.firstTryRight == 0 ? "bar zero"
                                   : "bar",
            w, x, kTopPx + kPlotPx - barPx, kBarPx, barPx);
        out += buffer + std::string("<title>") + escaped(title) + "</title></rect>\n";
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
    out +=
        "</svg><p class=\"legend\"><span class=\"key\" style=\"background:#3465a4\"></span>"
        "share right at the first try<span class=\"key\" style=\"background:#b3261e\"></span>"
        "nobody right at the first try<span class=\"key\" style=\"border:1px dashed "
        "#999\"></span>nobody reached the verb</p></figure>\n";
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

// JSON string contents; "<" escaped so that no text can end the script.
void appendJson(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '<': out += "\\u003c"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
                    out += code;
                } else {
                    out += c;
                }
        }
    }
}

// A question's picks: the options in order; the last is right unless "w"
// (wrong: the lesson stopped after it) or "o" (stopped before the verdict)
// follows.
void appendPicks(std::string& out, const std::vector<Pick>& picks) {
    for (const Pick& p : picks) out += static_cast<char>('0' + p.option);
    if (!picks.empty() && picks.back().verdict == Verdict::Wrong) out += 'w';
    if (!picks.empty() && picks.back().verdict == Verdict::Unjudged) out += 'o';
}

// A student's verbs for the page's script, one line per verb: spelling picks,
// ",", pronunciation picks, "+" (finished) or "-", and each wrong typed answer
// after a tab. The right answer is the list's, so it is not repeated.
void compactLog(const std::vector<VerbEntry>& verbs, std::string& log) {
    log.clear();
    for (const VerbEntry& v : verbs) {
        if (!log.empty()) log += '\n';
        appendPicks(log, v.spelling);
        log += ',';
        appendPicks(log, v.pronunciation);
        log += v.complete ? '+' : '-';
        const std::size_t wrong = v.attempts.size() - (v.complete ? 1 : 0);
        for (std::size_t i = 0; i < wrong; ++i) {
            log += '\t';
            log += pc::shownAsUtf8(v.attempts[i]);
        }
    }
}

void appendData(std::string& out, const ClassReport& report,
                const std::function<void(std::string_view)>& write) {
    out += "<script type=\"application/json\" id=\"verbs-data\">{\"verbs\":[";
    const std::vector<ListedVerb>& verbs = listedVerbs();
    for (std::size_t w = 0; w < verbs.size(); ++w) {
        out += w == 0 ? "[\"" : ",[\"";
        appendJson(out, verbs[w].base);
        out += "\",\"";
        appendJson(out, verbs[w].answer);
        out += "\"]";
    }
    // The verbs to practise as word numbers, and each student's compact log.
    out += "],\n\"practise\":[";
    bool first = true;
    for (const StudentRow& s : report.students()) {
        out += first ? "\"" : ",\"";
        first = false;
        const std::vector<VerbToPractise> practise = s.toPractise();
        for (std::size_t i = 0; i < practise.size(); ++i) {
            if (i != 0) out += ' ';
            out += std::to_string(practise[i].wordNumber);
        }
        out += '"';
        writeWhenLarge(out, write);
    }
    out += "],\n\"logs\":[";
    first = true;
    std::vector<VerbEntry> detail;
    std::string log;
    for (const StudentRow& s : report.students()) {
        out += first ? "\"" : ",\n\"";
        first = false;
        report.detail(s, detail);
        compactLog(detail, log);
        appendJson(out, log);
        out += '"';
        writeWhenLarge(out, write);
    }
    out += "]}</script>\n";
}

}  // namespace

std::string renderHtml(const ClassReport& report) { return wholeOutput(renderHtml, report); }

void renderHtml(const ClassReport& report, const std::function<void(std::string_view)>& write) {
    std::string out;
    out +=
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>ZAFIREK-2 class report</title>\n<style>";
    out += kStyle;
    out += "</style><style id=\"rows-shown\">";
    // The first page only, before the script runs; all of it without the script.
    if (report.students().size() > static_cast<std::size_t>(kPageRows)) {
        out +=
            "#class tbody tr:nth-child(n+" + std::to_string(kPageRows + 1) + ") { display: none; }";
    }
    out +=
        "</style><noscript><style>#class tbody tr { display: table-row !important; }"
        "</style></noscript></head><body>\n<h1>ZAFIREK-2 class report</h1>\n<p class=\"summary\">";
    const std::size_t count = report.students().size();
    out += std::to_string(count) + (count == 1 ? " student" : " students");
    if (!report.skipped().empty()) {
        out +=
            ", " + std::to_string(report.skipped().size()) + " files skipped (listed at the end)";
    }
    out += ".</p>\n";
    appendClassTable(out, report, write);
    if (!report.students().empty() || !report.emptyLessons().empty()) appendAverages(out, report);

    out += "<h2>First-try rights per verb</h2>\n";
    for (const Question question : kQuestions) appendChart(out, report, question);
    out += "<h2>Hardest verbs</h2>\n";
    for (const Question question : kQuestions) appendHardest(out, report, question);

    out +=
        "<h2>Every student, verb by verb</h2>\n<p>A student's name in the class table shows "
        "every pick and typed answer. Right answers in green, wrong ones in red and struck "
        "through; a dashed pick was made when the lesson was stopped.</p>\n"
        "<div id=\"details\"></div>\n";
    write(out);
    out.clear();
    appendData(out, report, write);

    if (!report.skipped().empty()) {
        out += "<h2>Files not read</h2>\n<ul id=\"skipped\">\n";
        for (const SkippedFile& f : report.skipped()) {
            out += "<li><span class=\"typed\">" + escaped(fileNameText(f.source)) +
                   "</span>: " + escaped(f.reason) + "</li>\n";
        }
        out += "</ul>\n";
    }
    out += "<script>";
    out += kScript;
    out += "</script>\n</body></html>\n";
    write(out);
}

}  // namespace zafirek
