// The class report as one self-contained page: nothing is fetched (the page
// forbids it itself), the class table sorts by any column, a chart per
// question, every student's verbs in detail, and a layout for A4 paper.
#include <algorithm>
#include <cstdio>

#include "catalogue/verb_catalogue.h"
#include "language/language.h"
#include "pc/codepage857.h"
#include "report/class_report.h"
#include "report/class_report_html_assets.h"
#include "report/rows_in_order.h"

namespace zafirek {
namespace {

using report_page::kScript;
using report_page::kStyle;

// Goes byte by byte, which holds for UTF-8 because the five characters replaced are ASCII and no
// byte of a multi-byte character equals one of them. Both quote marks are replaced as well, so the
// result fits between tags and inside a quoted attribute. Text that has been through here must not
// go through again: the ampersand of &lt; would become &amp;lt; and the page would show the entity
// itself.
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

// The value form of appendEscaped, for use inside a longer concatenation. The reserved size is a
// lower bound, since each replacement is longer than the character it stands for.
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
    // 03-05-2024 at 14:25:09 gives 2024030514:25:09. Year, month and day come first and all have a
    // fixed width, so comparing the keys as text compares the times. The date has to have its full
    // length, as substr throws when it starts past the end.
    std::string key(s.date().substr(6, 4));
    key += s.date().substr(0, 2);
    key += s.date().substr(3, 2);
    key += s.time();
    return key;
}

// One number for three places that have to agree: whether the pager is written, the data-page-rows
// attribute the script reads, and the style rule in renderHtml that hides the later rows until the
// script runs.
constexpr int kPageRows = 100;

// Writes the heads, then lets appendRowsInOrder call the row writer made by the factory below. The
// row order matters beyond this table: the script pairs row N with entry N of the arrays
// appendData writes through the same helper, so both have to list the students in the same order.
void appendClassTable(std::string& out, const ClassReport& report, const ReportWriter& write) {
    // A section of its own, so that it prints alone (its button, or the page
    // opened at #class-table).
    out += "<section id=\"class-table\"><h2>" + escaped(tr("Class")) +
           " <button type=\"button\" class=\"print-class\">" +
           escaped(tr("Print the class table")) + "</button></h2>\n";
    const std::size_t count = report.students().size();
    // A class of exactly 100 gets no pager. The script makes the same comparison before it writes
    // to page-text, an element that exists only in this branch.
    if (count > static_cast<std::size_t>(kPageRows)) {
        // The script reads data-step as a number of pages to move, with 0 meaning back to the
        // first page, not staying in place.
        out += "<p class=\"pager\"><button type=\"button\" data-step=\"0\">" +
               escaped(tr("First")) + "</button><button type=\"button\" data-step=\"-1\">" +
               escaped(tr("Previous")) + "</button><button type=\"button\" data-step=\"1\">" +
               escaped(tr("Next")) + "</button> <span id=\"page-text\"></span></p>\n";
    }
    // The script finds the table by its id and takes the page length from data-page-rows, so it
    // holds no copy of the number.
    out += "<table id=\"class\" class=\"sortable\" data-page-rows=\"" + std::to_string(kPageRows) +
           "\"><thead><tr>";
    // number decides two things for a column: right alignment through class n, and data-type,
    // which makes the script compare by value. Without it 9 would sort after 10, as text does.
    struct Head {
        const char* title;
        bool number;
    };
    // The order is a contract with the script, which reads cells by position when it builds a
    // student's detail: 0 name, 1 section, 2 saved, 3 saves, 4 verbs done, 5 question reached, 6
    // score, 8 file. A column moved or inserted here needs the row writer below and those
    // positions changed with it.
    const Head heads[] = {{tr("Name"), false},      {tr("Section"), false},
                          {tr("Saved"), false},     {tr("Saves"), true},
                          {tr("Verbs done"), true}, {tr("Question reached"), true},
                          {tr("Score"), true},      {tr("First try right"), true},
                          {tr("File"), false},      {tr("To practise"), true}};
    for (const Head& h : heads) {
        // The button is what the script attaches sorting to; a head without one is passed over.
        out += std::string(h.number ? "<th class=\"n\" data-type=\"number\">" : "<th>") +
               "<button type=\"button\">" + escaped(h.title) + "</button></th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    // Worked out once before the rows, since none of these four depends on the student.
    const std::string verbCount = std::to_string(listedVerbs().size());
    // allDone and noAnswers are escaped here and go into the rows as they are. ofPattern stays
    // unescaped because it is filled first and the whole result is escaped afterwards.
    const std::string allDone = escaped(tr("all done"));
    const std::string noAnswers = escaped(tr("no answers"));
    const std::string ofPattern = tr("{1} of {2}");
    // Closing tags left out: a large class's table is most of the page.
    appendRowsInOrder(out, report, write, [&] {
        // Each call of the factory makes a row writer with a RowTexts of its own, and mutable lets
        // the writer change it from row to row. Everything else is captured by reference, so a
        // writer must not outlive this function.
        return [&, texts = RowTexts()](std::string& out, const StudentRow& s,
                                       std::size_t index) mutable {
            // Counted from 1 in the order of writing. It goes into the row's id and the link's
            // #student-N, which the script turns back into rows[N - 1]; sorting moves the rows but
            // leaves that list as it was.
            const std::string number = std::to_string(index + 1);
            const int share = percentOf(s.firstTryRight, s.questionsAnswered);
            out += "<tr id=r" + number + "><td><a href=\"#student-" + number +
                   "\" class=\"typed\">" + typed(s.loginName) + "</a>";
            // Attribute values stand without quotes in these cells, which HTML allows only while
            // they hold no space, quote or angle bracket.
            out += "<td class=typed>" + typed(s.section);
            // The cell shows the date in the form texts.date gives, which need not sort by time,
            // so the key goes into data-sort. The key has no space and can stand unquoted.
            out += "<td class=when data-sort=" + savedKey(s) + ">" +
                   escaped(texts.date(s.date()) + " " + std::string(s.time()));
            // No data-sort here: the script falls back on the cell's text, which works because it
            // is a bare number. The detail also reads this text with Number to see whether there
            // was more than one save.
            out += "<td class=n>" + std::to_string(s.saves);
            // Shown as 12 of 73, for instance, which is not a number to the script, so data-sort
            // carries the plain 12.
            out += "<td class=n data-sort=" + std::to_string(s.verbsCompleted) + ">" +
                   escaped(fill(ofPattern, {std::to_string(s.verbsCompleted), verbCount}));
            // The script looks for F10 in this text to tell a stopped lesson, then takes the
            // question with parseInt, which reads 17 from "17 (F10)". The number therefore has to
            // come first and the mark has to stay as it is.
            out += "<td class=n data-sort=" + std::to_string(s.questionReached) + ">" +
                   (s.stopped ? std::to_string(s.questionReached) + " (F10)" : allDone);
            // Kept a bare number, both for sorting by text content and because the detail's
            // heading repeats it.
            out += "<td class=n>" + std::to_string(s.score);
            // A student without answers gets the key -1, which puts the row below one with answers
            // and 0 percent right. The text tells the two apart as well.
            out += "<td class=n data-sort=" + std::to_string(s.answeredNothing() ? -1 : share) +
                   ">" +
                   (s.answeredNothing()
                        ? noAnswers
                        : escaped(texts.percent(share) + " (" +
                                  fill(ofPattern, {std::to_string(s.firstTryRight),
                                                   std::to_string(s.questionsAnswered)}) +
                                  ")"));
            // On paper the folder is no help and would cost the row a second line.
            const std::string file = fileNameText(report.source(s));
            // One past the last slash. Without a slash rfind gives npos, and adding 1 wraps it to
            // 0, so the whole text counts as the name. For a/b/c.txt it is 4: the folder is a/b/
            // and the name c.txt.
            const std::size_t slash = file.rfind('/') + 1;
            out += "<td class=file>";
            // The print styles hide the folder class. On screen the two parts join to the full
            // path, which is also what the script reads as the file in a student's detail.
            if (slash > 0)
                out += "<span class=folder>" + escaped(file.substr(0, slash)) + "</span>";
            out += escaped(file.substr(slash));
            // The verbs themselves are in the student's detail.
            out += "<td class=n>" + std::to_string(s.toPractise().size()) + "\n";
        };
    });
    // Ends the last row and cell too, which were left open.
    out += "</tbody></table></section>\n";
}

// The averages per section and for the class, and the hardest kind of question.
void appendAverages(std::string& out, const ClassReport& report) {
    out += "<section class=\"keep\"><h2>" + escaped(tr("Averages")) +
           "</h2>\n<table id=\"averages\"><thead><tr><th>" + escaped(tr("Section")) + "</th>";
    for (const char* head :
         {tr("Students"), tr("Average score"), tr("Average verbs done"), tr("First try right"),
          tr("Spelling"), tr("Pronunciation"), tr("Typed form")}) {
        out += "<th class=\"n\">" + escaped(head) + "</th>";
    }
    out += "<th>" + escaped(tr("Hardest question")) + "</th></tr></thead><tbody>\n";
    // With a single section its row would repeat the class row, so it is dropped. The class
    // summary is added last in every case, which leaves at least one row even when there are no
    // sections.
    std::vector<GroupSummary> groups = report.sectionSummaries();
    if (groups.size() == 1) groups.clear();
    groups.push_back(report.classSummary());
    const char decimal = conventions().decimalSeparator;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupSummary& g = groups[i];
        // The class row is known by its place at the end, not by its section text, which could be
        // anything a student typed.
        const bool whole = i + 1 == groups.size();
        out += whole ? "<tr class=\"class\"><td><b>" + escaped(tr("Class")) + "</b>"
                     : "<tr><td class=typed>" + typed(g.section);
        out += "<td class=n>" + std::to_string(g.students);
        // Nobody in the group answered, so there is nothing to average. The seven columns spanned
        // are the ones after the section and the number of students: two averages, the overall
        // first-try share, three questions and the hardest one.
        if (g.answered == 0) {
            out += "<td colspan=7>" + escaped(tr("no answers yet")) + "\n";
            continue;
        }
        char figures[96];
        std::snprintf(figures, sizeof figures, "<td class=n>%.1f<td class=n>%.1f", g.averageScore(),
                      g.averageVerbsCompleted());
        // Changes only a point with a digit after it, so 12.5 becomes 12,5 where the language uses
        // a comma. Looking at c[1] stays inside the text, because the terminating zero follows the
        // last character.
        for (char* c = figures; *c != '\0'; ++c) {
            if (*c == '.' && c[1] >= '0' && c[1] <= '9') *c = decimal;
        }
        out += figures;
        out += "<td class=n>" +
               escaped(percentText(percentOf(g.firstTries.right, g.firstTries.answered)));
        // The cells carry no label, so byQuestion has to hold spelling, pronunciation and typed
        // form in the order of the heads above.
        for (const FirstTries& t : g.byQuestion) {
            // A question nobody in the group answered gets a dash instead of 0 percent, which
            // would read as everyone wrong. The dash is an entity already and must not be escaped.
            out += "<td class=n>" + (t.answered == 0
                                         ? std::string("&ndash;")
                                         : escaped(percentText(percentOf(t.right, t.answered))));
        }
        // The starting value is only a placeholder: hardestQuestion fills it in, and it is read
        // only when that call returns true. Otherwise the cell stays empty.
        Question hardest = Question::Spelling;
        out += "<td>" +
               (g.hardestQuestion(hardest) ? escaped(questionName(hardest)) : std::string()) + "\n";
    }
    out += "</tbody></table>\n";
    // Gathers up to two sentences about those left out, each escaped as it is added, so that the
    // paragraph is written only when there is something to say.
    std::string notes;
    if (const int left = report.answeredNothing(); left > 0) {
        notes += escaped(fill(trn("{1} student stopped before the first answer and left out of "
                                  "the averages.",
                                  "{1} students stopped before the first answer and left out of "
                                  "the averages.",
                                  static_cast<unsigned long>(left)),
                              {std::to_string(left)})) +
                 " ";
    }
    if (const std::size_t empty = report.emptyLessons().size(); empty > 0) {
        std::string names;
        // At most five file names are listed. With seven empty lessons the count says 7 and the
        // list has five names followed by an ellipsis.
        for (std::size_t i = 0; i < empty && i < 5; ++i) {
            names += (i == 0 ? "" : ", ") + fileNameText(report.emptyLessons()[i]);
        }
        if (empty > 5) names += ", ...";
        // The file names are still raw here and are escaped together with the sentence around
        // them.
        notes += escaped(fill(trn("{1} lesson was stopped before anyone logged in ({2}).",
                                  "{1} lessons were stopped before anyone logged in ({2}).", empty),
                              {std::to_string(empty), names}));
    }
    if (!notes.empty()) out += "<p id=\"left-out\">" + notes + "</p>\n";
    out += "</section>\n";
}

// The chart's id and caption of each question.
const char* chartId(Question question) {
    switch (question) {
        case Question::Spelling: return "chart-spelling";
        case Question::Pronunciation: return "chart-pronunciation";
        case Question::Typed: return "chart-typed";
    }
    // Reached only for a value outside the three questions; the chart would then have an empty id.
    return "";
}

const char* questionTitle(Question question) {
    switch (question) {
        case Question::Spelling: return tr("Spelling");
        case Question::Pronunciation: return tr("Pronunciation");
        case Question::Typed: return tr("Typed form");
    }
    return "";
}

// Draws one bar per listed verb as inline SVG. Coordinates grow downwards, so the zero line is at
// kTopPx + kPlotPx = 128 and the full share at kTopPx = 8. Its figures come from report.tally.
void appendChart(std::string& out, const ClassReport& report, Question question) {
    // Each verb is named under its bar, turned, so the teacher need not look
    // numbers up.
    constexpr int kBarPx = 10, kStepPx = 12, kLeftPx = 40, kTopPx = 8, kPlotPx = 120,
                  kBottomPx = 64;
    const int verbCount = static_cast<int>(listedVerbs().size());
    // The width follows the number of verbs, while the style sheet scales the drawing to the page.
    // With 73 verbs it is 40 + 73 * 12 + 8 = 924, and the height is 192.
    const int widthPx = kLeftPx + verbCount * kStepPx + 8;
    const int heightPx = kTopPx + kPlotPx + kBottomPx;
    const std::string name(questionName(question));
    out += "<figure id=\"" + std::string(chartId(question)) + "\"><figcaption>" +
           escaped(fill(tr("{1}: students right at the first try, per verb"),
                        {questionTitle(question)})) +
           "</figcaption>\n";
    out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
           std::to_string(widthPx) + " " + std::to_string(heightPx) +
           "\" role=\"img\" aria-label=\"" +
           escaped(fill(tr("{1}, share right at the first try for each verb"), {name})) + "\">\n";
    // Shared by every snprintf below. Only numbers and fixed class names are formatted into it;
    // translated texts and verbs are appended to out directly, because snprintf would cut off what
    // does not fit.
    char buffer[256];
    for (const int percent : {0, 50, 100}) {
        // The grid lines for 0, 50 and 100 percent come out at 128, 68 and 8.
        const int y = kTopPx + kPlotPx - kPlotPx * percent / 100;
        std::snprintf(buffer, sizeof buffer,
                      "<line class=\"grid\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
                      "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">",
                      kLeftPx, y, widthPx - 8, y, kLeftPx - 4, y + 4);
        out += buffer + escaped(percentText(percent)) + "</text>\n";
    }
    const std::string nobody = tr("nobody reached it");
    const std::string ofPattern = tr("{1} of {2}");
    for (int w = 1; w <= verbCount; ++w) {
        // Word numbers start at 1, both here and in the hardest-verbs lists, while listedVerbs
        // starts at 0. That is why the verb itself is looked up with w - 1.
        const QuestionTally& t = report.tally(w, question);
        // The extra pixel centres a bar of 10 in its step of 12: verb 1 starts at 41 and verb 2 at
        // 53.
        const int x = kLeftPx + (w - 1) * kStepPx + 1;
        // Nobody right is a red stub, told from a verb nobody reached (an
        // outline over the whole height).
        const int barPx = t.students == 0 ? kPlotPx
                          : t.firstTryRight == 0
                              ? 3
                              : std::max(3, kPlotPx * t.firstTryRight / t.students);
        const std::string& base = listedVerbs()[w - 1].base;
        // Becomes the bar's tooltip, and the only place in the chart with the exact figures. It
        // tells apart what the bar's height can't: small shares are drawn with the same minimum
        // height.
        const std::string title =
            std::to_string(w) + " " + base + ": " +
            (t.students == 0
                 ? nobody
                 : fill(ofPattern, {std::to_string(t.firstTryRight), std::to_string(t.students)}) +
                       " (" + percentText(percentOf(t.firstTryRight, t.students)) + ")");
        // A bar hangs from its top edge, so y is the zero line less the height. With 2 of 8
        // students right the height is 120 * 2 / 8 = 30 and y is 98. With 1 of 50 the division
        // gives 2 and the minimum makes it 3, so that it stays visible.
        std::snprintf(
            buffer, sizeof buffer,
            "<rect class=\"%s\" data-word=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\">",
            t.students == 0        ? "none"
            : t.firstTryRight == 0 ? "bar zero"
                                   : "bar",
            w, x, kTopPx + kPlotPx - barPx, kBarPx, barPx);
        out += buffer + std::string("<title>") + escaped(title) + "</title></rect>\n";
        // The turned name ends at this point, a little right of the bar's middle and 5 below the
        // zero line, and runs down to the left from there. Rotation takes the same point as its
        // centre; otherwise the label would swing away from its bar.
        const int labelX = x + kBarPx / 2 + 3;
        const int labelY = kTopPx + kPlotPx + 5;
        std::snprintf(buffer, sizeof buffer,
                      "<text class=\"verb\" x=\"%d\" y=\"%d\" text-anchor=\"end\" "
                      "transform=\"rotate(-60 %d %d)\">",
                      labelX, labelY, labelX, labelY);
        out += buffer + escaped(base) + "</text>\n";
    }
    // Drawn after the bars so that the zero line lies on top of their lower edges.
    std::snprintf(buffer, sizeof buffer,
                  "<line class=\"axis\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n", kLeftPx,
                  kTopPx + kPlotPx, widthPx - 8, kTopPx + kPlotPx);
    out += buffer;
    // The colours repeat those of the style sheet's chart rules (bar, bar zero and none), so a
    // change there has to be made here too.
    out += "</svg><p class=\"legend\"><span class=\"key\" style=\"background:#3465a4\"></span>" +
           escaped(tr("share right at the first try")) +
           "<span class=\"key\" style=\"background:#b3261e\"></span>" +
           escaped(tr("nobody right at the first try")) +
           "<span class=\"key\" style=\"border:1px dashed #999\"></span>" +
           escaped(tr("nobody reached the verb")) + "</p></figure>\n";
}

// Writes one question's list. The verbs and their order come from hardestVerbs; this function
// turns each into a row with its count and share, and for the typed question adds what was typed
// instead.
void appendHardest(std::string& out, const ClassReport& report, Question question) {
    const std::vector<int> words = report.hardestVerbs(question, 10);
    out += "<section class=\"keep\"><h3>" + escaped(questionTitle(question)) + "</h3>\n";
    if (words.empty()) {
        // An empty list has two causes. Either somebody did need more tries, but on no verb that
        // enough students answered to be ranked, or nobody needed more than one try at all.
        out += "<p>" +
               escaped(report.someoneNeededMore(question)
                           ? fill(tr("No verb that needed more than one try was answered by {1} "
                                     "students."),
                                  {std::to_string(report.studentsToRank())})
                           : std::string(tr("Every student was right at the first try."))) +
               "</p></section>\n";
        // The section has been closed above, so nothing may follow it.
        return;
    }
    out += "<table class=\"hardest\"><thead><tr><th class=\"n\">#</th><th>" + escaped(tr("Verb")) +
           "</th><th class=\"n\">" + escaped(tr("Needed more than one try")) + "</th>";
    // The extra column exists only for the typed form. The same test is made for each row below,
    // and the two have to agree or the cells no longer match the heads.
    if (question == Question::Typed) {
        out += "<th>" + escaped(tr("Wrong forms (students)")) + "</th>";
    }
    out += "</tr></thead><tbody>\n";
    const std::string ofPattern = tr("{1} of {2}");
    for (const int w : words) {
        const QuestionTally& t = report.tally(w, question);
        out +=
            "<tr><td class=\"n\">" + std::to_string(w) + "</td><td>" +
            escaped(listedVerbs()[w - 1].base) + "</td><td class=\"n\">" +
            escaped(fill(ofPattern, {std::to_string(t.neededMore()), std::to_string(t.students)}) +
                    " (" + percentText(percentOf(t.neededMore(), t.students)) + ")") +
            "</td>";
        if (question == Question::Typed) {
            out += "<td>";
            for (const WrongForm& f : report.commonWrongForms(w, 12)) {
                // An empty answer is shown as a word, since an empty box would say nothing. Its
                // own empty class sets it apart from a student who really typed that word. Other
                // forms go through typed, as they come in code page 857.
                out += "<span class=\"try wrong typed\">" +
                       (f.form.empty() ? "<span class=\"empty\">" + escaped(tr("empty")) + "</span>"
                                       : typed(f.form)) +
                       "</span>&times;" + std::to_string(f.students) + " ";
            }
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table></section>\n";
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
                    // Six characters and the terminating zero fit.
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
    // One character per pick, so an option has to be a single digit; the script uses it as an
    // index into its lists of labels. Option 2 picked wrongly and then 1 rightly gives 21, while
    // stopping after the wrong 2 gives 2w.
    for (const Pick& p : picks) out += static_cast<char>('0' + p.option);
    // Only the last verdict is recorded. An earlier pick needs none, because the script shows
    // everything before the last one as wrong.
    if (!picks.empty() && picks.back().verdict == Verdict::Wrong) out += 'w';
    if (!picks.empty() && picks.back().verdict == Verdict::Unjudged) out += 'o';
}

// A student's verbs for the page's script, one line per verb: spelling picks,
// ",", pronunciation picks, "+" (finished) or "-", and each wrong typed answer
// after a tab. The right answer is the list's, so it is not repeated.
void compactLog(const std::vector<VerbEntry>& verbs, std::string& log) {
    // The caller hands in the same string for each student, so the previous log has to go. A
    // student without verbs leaves it empty, and the page then says that no verb was begun.
    log.clear();
    for (const VerbEntry& v : verbs) {
        // An empty log marks the first verb. That is enough, as a finished line holds at least its
        // comma and its plus or minus. Lines carry no verb number: line N belongs to verb N of the
        // list.
        if (!log.empty()) log += '\n';
        appendPicks(log, v.spelling);
        log += ',';
        appendPicks(log, v.pronunciation);
        log += v.complete ? '+' : '-';
        // In a finished verb the last attempt is the right answer and is left out, so such an
        // entry must have at least one attempt: the count is unsigned and can't go below zero. The
        // attempts stoped and stopped give one wrong answer.
        const std::size_t wrong = v.attempts.size() - (v.complete ? 1 : 0);
        for (std::size_t i = 0; i < wrong; ++i) {
            // The tab is written for an empty answer too, so the script finds an empty piece there
            // and shows it as such instead of losing the attempt.
            log += '\t';
            log += pc::shownAsUtf8(v.attempts[i]);
        }
    }
}

// Writes one JSON object with three arrays: the verbs with their right answers, each student's
// verbs to practise, and each student's log. The last two go by position, entry N for student N,
// with an empty string for a student who has nothing there. Leaving a student out would shift all
// the later ones.
void appendData(std::string& out, const ClassReport& report,
                const std::function<void(std::string_view)>& write) {
    out += "<script type=\"application/json\" id=\"verbs-data\">{\"verbs\":[";
    const std::vector<ListedVerb>& verbs = listedVerbs();
    for (std::size_t w = 0; w < verbs.size(); ++w) {
        // Each verb is a pair of base and answer. The script takes the first for names and the
        // second for the right answer of a finished verb.
        out += w == 0 ? "[\"" : ",[\"";
        appendJson(out, verbs[w].base);
        out += "\",\"";
        appendJson(out, verbs[w].answer);
        out += "\"]";
    }
    // The verbs to practise as word numbers, and each student's compact log.
    out += "],\n\"practise\":[";
    // A student's numbers are joined by spaces, as in "3 17", and the script looks up each in the
    // verbs array at number minus 1. They are digits and spaces only, so they need no escaping.
    appendRowsInOrder(out, report, write, [] {
        return [](std::string& out, const StudentRow& s, std::size_t index) {
            out += index == 0 ? "\"" : ",\"";
            const std::vector<VerbToPractise> practise = s.toPractise();
            for (std::size_t i = 0; i < practise.size(); ++i) {
                if (i != 0) out += ' ';
                out += std::to_string(practise[i].wordNumber);
            }
            out += '"';
        };
    });
    out += "],\n\"logs\":[";
    appendRowsInOrder(
        out, report, write,
        [&] {
            // The writer owns the entry list and the log text and uses them again for each student
            // it handles, which is why it is mutable. Two writers made by the factory share
            // neither.
            return [&, detail = std::vector<VerbEntry>(), log = std::string()](
                       std::string& out, const StudentRow& s, std::size_t index) mutable {
                out += index == 0 ? "\"" : ",\n\"";
                report.detail(s, detail);
                compactLog(detail, log);
                // The line breaks and tabs of the log are escaped here and come back when the
                // script parses the JSON, so it can split on them.
                appendJson(out, log);
                out += '"';
            };
        },
        kRowsOfDetail);
    out += "]}</script>\n";
}

// The texts the page's script writes, in the teacher's language.
void appendScriptTexts(std::string& out) {
    // The keys are the names the script passes to say, so a key renamed or missing here makes that
    // lookup fail. The numbered places are left unfilled on purpose: the script puts in its own
    // values, with {1} taking the first one after the key.
    const std::pair<const char*, const char*> texts[] = {
        {"rows", tr("Rows {1} to {2} of {3}")},
        {"score", tr("score {1}")},
        {"file", tr("File {1}, saved {2}")},
        {"saves", tr(" (saved {1} times; the last score counts)")},
        {"done", tr("{1} verbs done")},
        {"stopped", tr("; stopped with F10 at question {1}")},
        {"practise", tr("To practise: {1}.")},
        {"none", tr("No verb was begun.")},
        {"verb", tr("Verb")},
        {"spelling", tr("Spelling")},
        {"pronunciation", tr("Pronunciation")},
        {"typed", tr("Typed answers")},
        {"here", tr("stopped here")},
        {"empty", tr("empty")},
    };
    out += "<script type=\"application/json\" id=\"page-texts\">{";
    bool first = true;
    for (const auto& [key, text] : texts) {
        out += first ? "\"" : ",\"";
        first = false;
        out += key;
        out += "\":\"";
        appendJson(out, text);
        out += '"';
    }
    out += "}</script>\n";
}

}  // namespace

// Passes the writing overload on to wholeOutput, so the page is laid out in one place only.
std::string renderHtml(const ClassReport& report) { return wholeOutput(renderHtml, report); }

// Builds the page from top to bottom in one buffer: head, class table, averages, charts, hardest
// verbs and an empty place for the details, then the data, the texts and the script. The order of
// those last three is fixed, because the script reads both JSON blocks as soon as it runs.
void renderHtml(const ClassReport& report, const std::function<void(std::string_view)>& write) {
    std::string out;
    const std::string title = tr("ZAFIREK-2 class report");
    // TRANSLATORS: the language tag of the report page (BCP 47), as "tr".
    const std::string language = trc("page language", "en");
    // The policy blocks every source except inline styles and scripts. Both exceptions are needed:
    // the style sheet and script are part of the page, and the chart legends carry style
    // attributes.
    out += "<!doctype html>\n<html lang=\"" + escaped(language) +
           "\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           escaped(title) + "</title>\n<style>";
    // Goes in unescaped, since a style element's content is not decoded as HTML text and entities
    // would break the rules.
    out += kStyle;
    out += "</style><style id=\"rows-shown\">";
    // The first page only, before the script runs; all of it without the script.
    if (report.students().size() > static_cast<std::size_t>(kPageRows)) {
        // Gives nth-child(n+101), which hides every row from the 101st on. The style element has
        // an id so that the script can empty it once it has taken those rows out of the table.
        out +=
            "#class tbody tr:nth-child(n+" + std::to_string(kPageRows + 1) + ") { display: none; }";
    }
    // Needs !important to win over the more specific rule that hides the later rows.
    out +=
        "</style><noscript><style>#class tbody tr { display: table-row !important; }"
        "</style></noscript></head><body>\n<h1>" +
        escaped(title) + "</h1>\n<p class=\"summary\">";
    const std::size_t count = report.students().size();
    // Put together unescaped and escaped once as a whole below.
    std::string summary = fill(trn("{1} student", "{1} students", count), {std::to_string(count)});
    if (const std::size_t skipped = report.skipped().size(); skipped > 0) {
        summary += fill(trn(", {1} file skipped (listed at the end)",
                            ", {1} files skipped (listed at the end)", skipped),
                        {std::to_string(skipped)});
    }
    out += escaped(summary) + ".</p>\n";
    appendClassTable(out, report, write);
    // Empty lessons count as well, because the sentence about them is part of this section. With
    // no students at all the table has just the class row, saying there are no answers yet.
    if (!report.students().empty() || !report.emptyLessons().empty()) appendAverages(out, report);

    out += "<h2>" + escaped(tr("First-try rights per verb")) + "</h2>\n";
    for (const Question question : kQuestions) appendChart(out, report, question);
    out += "<h2>" + escaped(tr("Hardest verbs")) + "</h2>\n<p>" +
           escaped(fill(tr("Ranked by the share of students who needed more than one try, among "
                           "the verbs that at least {1} students answered: a third of the class, "
                           "and at least 3."),
                        {std::to_string(report.studentsToRank())})) +
           "</p>\n";
    for (const Question question : kQuestions) appendHardest(out, report, question);

    // The details element stays empty until the script fills it, with one student when a name is
    // clicked or with all of them before printing. The head has a section of its own so that the
    // print styles can hide its heading and text.
    out += "<section id=\"details-head\"><h2>" + escaped(tr("Every student, verb by verb")) +
           "</h2>\n<p>" +
           escaped(tr("A student's name in the class table shows every pick and typed answer. "
                      "Right answers in green, wrong ones in red and struck through; a dashed "
                      "pick was made when the lesson was stopped.")) +
           "</p>\n<div id=\"details\"></div></section>\n";
    // Hands over everything so far before the large student data is added. The buffer has to be
    // cleared right after, or the same part would be written again.
    write(out);
    out.clear();
    // Comes after the class table, whose rows it matches by position, and before the script, which
    // takes the element out of the document on its first run.
    appendData(out, report, write);
    appendScriptTexts(out);

    // Each file is listed with its reason; the summary at the top of the page has already promised
    // this list.
    if (!report.skipped().empty()) {
        out += "<h2>" + escaped(tr("Files not read")) + "</h2>\n<ul id=\"skipped\">\n";
        for (const SkippedFile& f : report.skipped()) {
            out += "<li><span class=\"typed\">" + escaped(fileNameText(f.source)) +
                   "</span>: " + escaped(f.reason) + "</li>\n";
        }
        out += "</ul>\n";
    }
    out += "<script>";
    // Copied in as it stands. It runs as soon as it is read, so it has to come after all the
    // elements it looks up: the table, the details element and both JSON blocks. Its text must not
    // contain a closing script tag.
    out += kScript;
    out += "</script>\n</body></html>\n";
    // Writes whatever is still in the buffer, down to the end of the page.
    write(out);
}

}  // namespace zafirek
