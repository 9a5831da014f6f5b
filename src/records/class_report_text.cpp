// The class report for an 80-column terminal: the class table, then the
// verbs the class found hardest per question with the wrong typed forms.
#include <cstdio>

#include "pc/codepage857.h"
#include "records/class_report.h"

namespace zafirek {
namespace {

// Lays the report out in fixed columns: renderText writes the counts, has appendStudents add the
// table, works out the average and calls appendHardest for each question, which gets its wrong
// forms from formsText. Widths of typed text are measured on the raw bytes, one column each,
// before decoding, because a letter may take several bytes in UTF-8. The limit of 79 governs only
// how much room the wrong forms get.
constexpr std::size_t kLineColumns = 79;
constexpr std::size_t kHardestShown = 5;

// Typed text in `columns` columns: one column per byte, as on the screen.
std::string fitted(std::string_view typed, std::size_t columns) {
    // Cutting first keeps the subtraction below from wrapping under zero. A name of 5 bytes in 8
    // columns gets 3 blanks, however long its UTF-8 form is.
    const std::string_view cut = typed.substr(0, columns);
    return pc::shownAsUtf8(cut) + std::string(columns - cut.size(), ' ');
}

// A text that is too wide comes back whole, so the line shifts but no digit is lost.
std::string padLeft(std::string text, std::size_t columns) {
    return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

std::string padRight(std::string text, std::size_t columns) {
    return text.size() >= columns ? text : text + std::string(columns - text.size(), ' ');
}

// Fills 7 + 5 = 12 columns, the width of the last rule in the table head: 3 of 4 gives "    3/4"
// and "  75%".
std::string firstTryText(int right, int answered) {
    return padLeft(std::to_string(right) + "/" + std::to_string(answered), 7) +
           padLeft(std::to_string(percentOf(right, answered)) + "%", 5);
}

void appendStudents(std::string& out, const ClassReport& report) {
    out += "Name     Sect Saved on   at       Verbs Reached  Score First try\n";
    out += "-------- ---- ---------- -------- ----- ------- ------ ------------\n";
    const int verbCount = static_cast<int>(listedVerbs().size());
    for (const StudentRow& s : report.students()) {
        out += fitted(s.loginName, 8) + ' ' + fitted(s.section, 4) + ' ' + s.date + ' ' + s.time +
               ' ' +
               padLeft(std::to_string(s.verbsCompleted) + "/" + std::to_string(verbCount), 5) +
               ' ' +
               padRight(s.stopped ? std::to_string(s.questionReached) + " F10" : std::string("end"),
                        7) +
               ' ' + padLeft(std::to_string(s.score), 6) + ' ' +
               firstTryText(s.firstTryRight, s.questionsAnswered) + '\n';
    }
}

// "TAUGHTED x5, TEACHED x3" in at most `columns` columns, ", ..." when cut.
std::string formsText(const ClassReport& report, int wordNumber, std::size_t columns) {
    constexpr std::string_view kMore = ", ...";
    std::string text;
    // Counts columns apart from text.size(), which would count UTF-8 bytes; 0 also means that no
    // form has been added yet.
    std::size_t used = 0;
    for (const WrongForm& f : report.commonWrongForms(wordNumber, 8)) {
        const std::string_view form = f.form.empty() ? std::string_view("(empty)") : f.form;
        const std::string count = " x" + std::to_string(f.students);
        const std::size_t separator = used == 0 ? 0 : 2;
        // Room for the ", ..." is held back each time, so it still fits when the next form does
        // not. After "TAUGHTED x5" used is 11, and "TEACHED x3" needs 11 + 2 + 7 + 3 + 5 = 28
        // columns; with 27 the result is "TAUGHTED x5, ...".
        if (used + separator + form.size() + count.size() + kMore.size() > columns) {
            // The test leaves at least one letter and keeps the subtraction from wrapping. In 20
            // columns a 20-letter form with " x5" keeps 20 - 3 - 3 = 14 letters.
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
            // The head normally takes 31 columns, which leaves 79 - 31 - 2 = 46 for the forms
            // after two blanks; a verb longer than 10 letters widens the head and leaves less.
            const std::string forms = formsText(report, w, kLineColumns - line.size() - 2);
            if (!forms.empty()) line += "  " + forms;
        }
        out += line + '\n';
    }
}

}  // namespace

std::string renderText(const ClassReport& report) {
    std::string out;
    const std::size_t count = report.students().size();
    out += "Class report: " + std::to_string(count) + (count == 1 ? " student" : " students");
    if (!report.skipped().empty()) {
        out += ", " + std::to_string(report.skipped().size()) +
               (report.skipped().size() == 1 ? " file skipped" : " files skipped");
    }
    out += "\n\n";
    appendStudents(out, report);

    long long total = 0;
    int finished = 0;
    for (const StudentRow& s : report.students()) {
        total += s.score;
        finished += s.stopped ? 0 : 1;
    }
    // With no students there is nothing to divide by, so the line is left out.
    if (count > 0) {
        char line[512];
        std::snprintf(line, sizeof line, "\nAverage score %.1f; %d of %zu lessons finished",
                      static_cast<double>(total) / static_cast<double>(count), finished, count);
        out += line;
        out += finished == static_cast<int>(count) ? ".\n" : ", the others stopped with F10.\n";
    }
    for (const Question question : kQuestions) appendHardest(out, report, question);
    return out;
}

}  // namespace zafirek
