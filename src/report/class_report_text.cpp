// The class report for an 80-column terminal: the class table, then the
// verbs the class found hardest per question with the wrong typed forms.
#include <cstdio>

#include "pc/codepage857.h"
#include "report/class_report.h"

namespace zafirek {
namespace {

constexpr std::size_t kLineColumns = 79;
constexpr std::size_t kHardestShown = 5;

// Typed text in `columns` columns: one column per byte, as on the screen.
std::string fitted(std::string_view typed, std::size_t columns) {
    const std::string_view cut = typed.substr(0, columns);
    return pc::shownAsUtf8(cut) + std::string(columns - cut.size(), ' ');
}

std::string padLeft(std::string text, std::size_t columns) {
    return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

std::string padRight(std::string text, std::size_t columns) {
    return text.size() >= columns ? text : text + std::string(columns - text.size(), ' ');
}

std::string firstTryText(int right, int answered) {
    if (answered == 0) return "  no answers";
    return padLeft(std::to_string(right) + "/" + std::to_string(answered), 7) +
           padLeft(std::to_string(percentOf(right, answered)) + "%", 5);
}

void appendStudents(std::string& out, const ClassReport& report, const ReportWriter& write) {
    out += "Name     Sect Saved on   at       Verbs Reached  Score First try\n";
    out += "-------- ---- ---------- -------- ----- ------- ------ ------------\n";
    const int verbCount = static_cast<int>(listedVerbs().size());
    for (const StudentRow& s : report.students()) {
        out += fitted(s.loginName, 8) + ' ' + fitted(s.section, 4) + ' ' + std::string(s.date()) +
               ' ' + std::string(s.time()) + ' ' +
               padLeft(std::to_string(s.verbsCompleted) + "/" + std::to_string(verbCount), 5) +
               ' ' +
               padRight(s.stopped ? std::to_string(s.questionReached) + " F10" : std::string("end"),
                        7) +
               ' ' + padLeft(std::to_string(s.score), 6) + ' ' +
               firstTryText(s.firstTryRight, s.questionsAnswered) + '\n';
        writeWhenLarge(out, write);
    }
}

// "TAUGHTED x5, TEACHED x3" in at most `columns` columns, ", ..." when cut.
std::string formsText(const ClassReport& report, int wordNumber, std::size_t columns) {
    constexpr std::string_view kMore = ", ...";
    std::string text;
    std::size_t used = 0;
    for (const WrongForm& f : report.commonWrongForms(wordNumber, 8)) {
        const std::string_view form = f.form.empty() ? std::string_view("(empty)") : f.form;
        const std::string count = " x" + std::to_string(f.students);
        const std::size_t separator = used == 0 ? 0 : 2;
        if (used + separator + form.size() + count.size() + kMore.size() > columns) {
            if (used == 0 && columns > count.size() + 3) {
                // One long form: as much of it as fits.
                text += pc::shownAsUtf8(form.substr(0, columns - count.size() - 3)) + "..." + count;
            } else if (used != 0) {
                text += kMore;
            }
            break;
        }
        if (used != 0) text += ", ";
        text += pc::shownAsUtf8(form) + count;
        used += separator + form.size() + count.size();
    }
    return text;
}

void appendHardest(std::string& out, const ClassReport& report, Question question) {
    out += "\nHardest verbs, " + std::string(questionName(question)) +
           " (students who needed more than one try):\n";
    const std::vector<int> words = report.hardestVerbs(question, kHardestShown);
    if (words.empty()) {
        out += "  none: every student was right at the first try.\n";
        return;
    }
    for (const int w : words) {
        const QuestionTally& t = report.tally(w, question);
        char head[128];
        std::snprintf(head, sizeof head, "%4d %-10s %3d of %-3d %3d%%", w,
                      listedVerbs()[w - 1].base.c_str(), t.neededMore(), t.students,
                      percentOf(t.neededMore(), t.students));
        std::string line = head;
        if (question == Question::Typed) {
            const std::string forms = formsText(report, w, kLineColumns - line.size() - 2);
            if (!forms.empty()) line += "  " + forms;
        }
        out += line + '\n';
    }
}

// One row of the averages table.
std::string summaryLine(const GroupSummary& g, const std::string& title) {
    std::string line = padRight(title, 8) + padLeft(std::to_string(g.students), 10);
    if (g.answered == 0) return line + "  no answers yet\n";
    char figures[160];
    std::snprintf(figures, sizeof figures, " %10.1f %10.1f %9d%%", g.averageScore(),
                  g.averageVerbsCompleted(), percentOf(g.firstTries.right, g.firstTries.answered));
    line += figures;
    Question hardest = Question::Spelling;
    if (g.hardestQuestion(hardest)) line += "  " + std::string(questionName(hardest));
    return line + '\n';
}

void appendAverages(std::string& out, const ClassReport& report) {
    out += "\nAverages of the students who answered at least one question:\n";
    out += "Section   Students  Avg score  Avg verbs  First try  Hardest question\n";
    out += "-------- --------- ---------- ---------- ----------  ----------------\n";
    const std::vector<GroupSummary> sections = report.sectionSummaries();
    if (sections.size() > 1) {
        for (const GroupSummary& g : sections) {
            out += summaryLine(g, g.section.empty() ? std::string("(none)") : fitted(g.section, 8));
        }
    }
    const GroupSummary whole = report.classSummary();
    out += summaryLine(whole, "Class");
    Question hardest = Question::Spelling;
    if (whole.hardestQuestion(hardest)) {
        out += "The class found the " + std::string(questionName(hardest)) + " question hardest: " +
               std::to_string(percentOf(whole.byQuestion[static_cast<int>(hardest)].right,
                                        whole.byQuestion[static_cast<int>(hardest)].answered)) +
               "% right at the first try.\n";
    }
    if (const int left = report.answeredNothing(); left > 0) {
        out += std::to_string(left) + (left == 1 ? " student" : " students") +
               " stopped before the first answer, left out of the averages.\n";
    }
}

// Words wrapped to the terminal after a fixed start.
void appendWrapped(std::string& out, std::string head, std::string_view words) {
    const std::size_t indent = head.size();
    std::string line = std::move(head);
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(", ", at);
        end = end == words.npos ? words.size() : end + 2;
        const std::string_view word = words.substr(at, end - at);
        if (line.size() > indent && line.size() + word.size() > kLineColumns + 1) {
            while (line.ends_with(' ')) line.pop_back();
            out += line + '\n';
            line = std::string(indent, ' ');
        }
        line += word;
        at = end;
    }
    out += line + '\n';
}

void appendToPractise(std::string& out, const ClassReport& report, const ReportWriter& write) {
    out += "\nVerbs to practise (a question not right at the first try):\n";
    bool any = false;
    for (const StudentRow& s : report.students()) {
        if (s.wrongAtFirst.none()) continue;
        any = true;
        appendWrapped(out, fitted(s.loginName, 8) + ' ' + fitted(s.section, 4) + ' ',
                      verbsToPractiseText(s));
        writeWhenLarge(out, write);
    }
    if (!any) out += "  none.\n";
}

}  // namespace

std::string renderText(const ClassReport& report) { return wholeOutput(renderText, report); }

void renderText(const ClassReport& report, const ReportWriter& write) {
    std::string out;
    const std::size_t count = report.students().size();
    out += "Class report: " + std::to_string(count) + (count == 1 ? " student" : " students");
    if (!report.skipped().empty()) {
        out += ", " + std::to_string(report.skipped().size()) +
               (report.skipped().size() == 1 ? " file skipped" : " files skipped");
    }
    out += "\n";
    if (const std::size_t empty = report.emptyLessons().size(); empty > 0) {
        out += std::to_string(empty) + (empty == 1 ? " lesson was" : " lessons were") +
               " stopped before anyone logged in (" + fileNameText(report.emptyLessons()[0]) +
               (empty > 1 ? ", ..." : "") + ").\n";
    }
    out += "\n";
    appendStudents(out, report, write);

    int finished = 0;
    for (const StudentRow& s : report.students()) finished += s.stopped ? 0 : 1;
    if (count > 0) {
        // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "\n" + to_string().
        out += '\n';
        out += std::to_string(finished);
        out += " of " + std::to_string(count);
        out += finished == static_cast<int>(count)
                   ? " lessons finished.\n"
                   : " lessons finished, the others stopped with F10.\n";
        appendAverages(out, report);
    }
    if (count > 0) {
        for (const Question question : kQuestions) appendHardest(out, report, question);
        appendToPractise(out, report, write);
    }
    write(out);
}

}  // namespace zafirek
