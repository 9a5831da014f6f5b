// The class report for an 80-column terminal: the class table, then the
// verbs the class found hardest per question with the wrong typed forms.
#include <cstdio>

#include "language/language.h"
#include "pc/codepage857.h"
#include "report/class_report.h"
#include "report/rows_in_order.h"

namespace zafirek {
namespace {

// Renders a ClassReport as plain text by growing one string: heading counts, student table,
// averages, a ranking for each question and the verbs to practise. Column widths are kept by small
// padding helpers, one for raw typed bytes and two for translated UTF-8 text. The sections with a
// row per student hand both the string and the writer to appendRowsInOrder, while the others just
// append. Sections must be appended in reading order, and the closing write sends what the string
// holds at the end.
constexpr std::size_t kLineColumns = 79;
constexpr std::size_t kHardestShown = 5;

// Typed text in `columns` columns: one column per byte, as on the screen.
std::string fitted(std::string_view typed, std::size_t columns) {
    // Cut and measured before the conversion, while one byte is still one column. Afterwards a
    // letter may take several bytes, so a cut could split it and the padding would come out short.
    // The cut is never longer than `columns`, so the subtraction below cannot wrap.
    const std::string_view cut = typed.substr(0, columns);
    return pc::shownAsUtf8(cut) + std::string(columns - cut.size(), ' ');
}

// Padded to `columns` terminal columns; a translated text may hold letters of
// more than one byte.
std::string padLeft(std::string text, std::size_t columns) {
    const std::size_t used = textColumns(text);
    // Text already too wide is returned whole, not cut: the row shifts but no figure is lost. The
    // test also keeps the unsigned subtraction from wrapping.
    return used >= columns ? text : std::string(columns - used, ' ') + text;
}

std::string padRight(std::string text, std::size_t columns) {
    const std::size_t used = textColumns(text);
    return used >= columns ? text : text + std::string(columns - used, ' ');
}

// A figure with one decimal, with the language's decimal separator.
std::string oneDecimal(double value, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.1f", width, value);
    std::string out = text;
    // The separator is a single char, so swapping it leaves the width set by snprintf unchanged.
    for (char& c : out) {
        if (c == '.') c = conventions().decimalSeparator;
    }
    return out;
}

// Both results fill the 12 columns of the last heading: 7 for the fraction and 5 for the
// percentage, so 7 right of 20 starts with "7/20" after three blanks. No answers at all is handled
// first, so percentOf is not asked to divide by zero.
std::string firstTryText(int right, int answered, RowTexts& texts) {
    if (answered == 0) return padLeft(tr("no answers"), 12);
    return padLeft(std::to_string(right) + "/" + std::to_string(answered), 7) +
           padLeft(texts.percent(percentOf(right, answered)), 5);
}

void appendStudents(std::string& out, const ClassReport& report, const ReportWriter& write) {
    // TRANSLATORS: the class table's column heads in a terminal; each fits its
    // column: 8, 4, 10, 8, 5, 7 and 6 characters, the last one 12.
    out += padRight(tr("Name"), 8) + ' ' + padRight(tr("Sect"), 4) + ' ' +
           padRight(tr("Saved on"), 10) + ' ' + padRight(tr("at"), 8) + ' ' +
           padRight(tr("Verbs"), 5) + ' ' + padRight(tr("Reached"), 7) + ' ' +
           padLeft(tr("Score"), 6) + ' ' + tr("First try") + '\n';
    out += "-------- ---- ---------- -------- ----- ------- ------ ------------\n";
    const int verbCount = static_cast<int>(listedVerbs().size());
    const std::string end = tr("end");
    // The outer lambda makes a row writer with a RowTexts of its own, so two writers never share
    // one. The inner `out` hides the outer: a row goes to the string the writer is given. The rest
    // is captured by reference and lives until appendStudents returns.
    appendRowsInOrder(out, report, write, [&] {
        return [&, texts = RowTexts()](std::string& out, const StudentRow& s, std::size_t) mutable {
            // The widths here repeat those of the heading and the dashes above; change all three
            // together.
            out += fitted(s.loginName, 8) + ' ' + fitted(s.section, 4) + ' ' +
                   texts.date(s.date()) + ' ' + std::string(s.time()) + ' ' +
                   padLeft(std::to_string(s.verbsCompleted) + "/" + std::to_string(verbCount), 5) +
                   ' ' + padRight(s.stopped ? std::to_string(s.questionReached) + " F10" : end, 7) +
                   ' ' + padLeft(std::to_string(s.score), 6) + ' ' +
                   firstTryText(s.firstTryRight, s.questionsAnswered, texts) + '\n';
        };
    });
}

// "TAUGHTED x5, TEACHED x3" in at most `columns` columns, ", ..." when cut.
std::string formsText(const ClassReport& report, int wordNumber, std::size_t columns) {
    constexpr std::string_view kMore = ", ...";
    std::string text;
    std::size_t used = 0;
    // At most 8 forms are asked for, and the width may end the list sooner.
    for (const WrongForm& f : report.commonWrongForms(wordNumber, 8)) {
        const std::string_view form = f.form.empty() ? std::string_view(tr("(empty)")) : f.form;
        const std::string count = " x" + std::to_string(f.students);
        const std::size_t separator = used == 0 ? 0 : 2;
        // Room for ", ..." is kept even when no form follows. With 30 columns, "TAUGHTED x5" needs
        // 11 + 5 = 16 and fits; "TEACHED x3" brings it to 11 + 2 + 10 + 5 = 28 and fits too. Any
        // third form passes 30, so ", ..." ends the text at 28.
        if (used + separator + form.size() + count.size() + kMore.size() > columns) {
            // With 20 columns and " x5", an 18-byte form keeps its first 14 bytes: 14 + 3 dots + 3
            // = 20. If not even one byte would fit, the text stays empty and the caller leaves the
            // forms out.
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
        // Counts the typed bytes, not text.size(), since the converted text can hold more bytes
        // than columns.
        used += separator + form.size() + count.size();
    }
    return text;
}

void appendHardest(std::string& out, const ClassReport& report, Question question) {
    const std::string needed = std::to_string(report.studentsToRank());
    out += "\n" +
           fill(tr("Hardest verbs, {1} (students who needed more than one try):"),
                {questionName(question)}) +
           "\n";
    const std::vector<int> words = report.hardestVerbs(question, kHardestShown);
    // An empty ranking has two causes, told apart below: too few students answered the verbs that
    // gave trouble, or nobody needed a second try.
    if (words.empty()) {
        out += "  " +
               (report.someoneNeededMore(question)
                    ? fill(tr("none: no verb that needed more than one try was answered by {1} "
                              "students."),
                           {needed})
                    : std::string(tr("none: every student was right at the first try."))) +
               "\n";
        return;
    }
    for (const int w : words) {
        const QuestionTally& t = report.tally(w, question);
        char head[128];
        // Word numbers start at 1, the list's index at 0.
        std::snprintf(head, sizeof head, "%4d %-10s ", w, listedVerbs()[w - 1].base.c_str());
        std::string line = head +
                           fill(tr("{1} of {2}"), {padLeft(std::to_string(t.neededMore()), 3),
                                                   padRight(std::to_string(t.students), 3)}) +
                           padLeft(percentText(percentOf(t.neededMore(), t.students)), 5);
        if (question == Question::Typed) {
            // The 2 is the gap put before the forms. In English the number and verb take 16
            // columns, the counts 10 and the percentage 5, so 79 - 31 - 2 = 46 are left.
            const std::string forms = formsText(report, w, kLineColumns - line.size() - 2);
            if (!forms.empty()) line += "  " + forms;
        }
        out += line + '\n';
    }
}

// One row of the averages table.
std::string summaryLine(const GroupSummary& g, const std::string& title) {
    // The 10 columns are the blank between columns plus the 9 of the "Students" heading.
    std::string line = padRight(title, 8) + padLeft(std::to_string(g.students), 10);
    // Leaves before the averages and the percentage, which have no meaning without answers.
    if (g.answered == 0) return line + "  " + tr("no answers yet") + "\n";
    line += " " + oneDecimal(g.averageScore(), 10) + " " +
            oneDecimal(g.averageVerbsCompleted(), 10) + " " +
            padLeft(percentText(percentOf(g.firstTries.right, g.firstTries.answered)), 10);
    Question hardest = Question::Spelling;
    // `hardest` is filled in by the call and is used only when it returns true; the starting value
    // is never printed.
    if (g.hardestQuestion(hardest)) line += "  " + std::string(questionName(hardest));
    return line + '\n';
}

void appendAverages(std::string& out, const ClassReport& report) {
    out += "\n" + std::string(tr("Averages of the students who answered at least one question:")) +
           "\n";
    // TRANSLATORS: the averages' column heads in a terminal: 8 characters, then
    // 9, 10, 10 and 10 (right-aligned), then the last one.
    out += padRight(tr("Section"), 8) + ' ' + padLeft(tr("Students"), 9) + ' ' +
           padLeft(tr("Avg score"), 10) + ' ' + padLeft(tr("Avg verbs"), 10) + ' ' +
           padLeft(tr("First try"), 10) + "  " + tr("Hardest question") + '\n';
    out += "-------- --------- ---------- ---------- ----------  ----------------\n";
    const std::vector<GroupSummary> sections = report.sectionSummaries();
    // With a single section, only the Class row is written.
    if (sections.size() > 1) {
        for (const GroupSummary& g : sections) {
            out += summaryLine(
                g, g.section.empty() ? std::string(tr("(none)")) : fitted(g.section, 8));
        }
    }
    const GroupSummary whole = report.classSummary();
    out += summaryLine(whole, tr("Class"));
    Question hardest = Question::Spelling;
    if (whole.hardestQuestion(hardest)) {
        // byQuestion is indexed by the enumerator's value, so its order must follow that of
        // Question.
        const FirstTries& t = whole.byQuestion[static_cast<int>(hardest)];
        out += fill(tr("The class found the {1} question hardest: {2}% right at the first try."),
                    {questionName(hardest), std::to_string(percentOf(t.right, t.answered))}) +
               "\n";
    }
    if (const int left = report.answeredNothing(); left > 0) {
        out += fill(trn("{1} student stopped before the first answer, left out of the averages.",
                        "{1} students stopped before the first answer, left out of the averages.",
                        static_cast<unsigned long>(left)),
                    {std::to_string(left)}) +
               "\n";
    }
}

// Words wrapped to the terminal after a fixed start.
void appendWrapped(std::string& out, std::string head, std::string_view words) {
    // Measured before `head` is moved from on the next line.
    const std::size_t indent = textColumns(head);
    std::string line = std::move(head);
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(", ", at);
        // Each piece keeps its ", ", so a broken line still ends with the comma; the last piece
        // has none.
        end = end == words.npos ? words.size() : end + 2;
        const std::string_view word = words.substr(at, end - at);
        const std::size_t used = textColumns(line);
        // The extra column is for the blank after a comma: at 73 columns, "teach, " reaches 80 and
        // stays, its comma in column 79, and the blank is dropped if the line breaks there. The
        // first test keeps a very long first word beside the head instead of leaving the head
        // alone on a line.
        if (used > indent && used + word.size() > kLineColumns + 1) {
            while (line.ends_with(' ')) line.pop_back();
            out += line + '\n';
            // Later lines start under the first verb, 14 columns in for the name and section that
            // appendToPractise passes.
            line = std::string(indent, ' ');
        }
        line += word;
        at = end;
    }
    out += line + '\n';
}

void appendToPractise(std::string& out, const ClassReport& report, const ReportWriter& write) {
    out +=
        "\n" + std::string(tr("Verbs to practise (a question not right at the first try):")) + "\n";
    const std::size_t shown = appendRowsInOrder(out, report, write, [] {
        return [](std::string& out, const StudentRow& s, std::size_t) {
            // A student with nothing to practise adds no text, not even the name.
            if (s.wrongAtFirst.none()) return;
            appendWrapped(out, fitted(s.loginName, 8) + ' ' + fitted(s.section, 4) + ' ',
                          verbsToPractiseText(s));
        };
    });
    if (shown == 0) out += "  " + std::string(tr("none.")) + "\n";
}

}  // namespace

std::string renderText(const ClassReport& report) { return wholeOutput(renderText, report); }

void renderText(const ClassReport& report, const ReportWriter& write) {
    std::string out;
    const std::size_t count = report.students().size();
    out += fill(trn("Class report: {1} student", "Class report: {1} students", count),
                {std::to_string(count)});
    if (const std::size_t skipped = report.skipped().size(); skipped > 0) {
        out += fill(trn(", {1} file skipped", ", {1} files skipped", skipped),
                    {std::to_string(skipped)});
    }
    out += "\n";
    // Only the first file is named, and ", ..." stands for the rest.
    if (const std::size_t empty = report.emptyLessons().size(); empty > 0) {
        out += fill(trn("{1} lesson was stopped before anyone logged in ({2}).",
                        "{1} lessons were stopped before anyone logged in ({2}).", empty),
                    {std::to_string(empty),
                     fileNameText(report.emptyLessons()[0]) + (empty > 1 ? ", ..." : "")}) +
               "\n";
    }
    out += "\n";
    appendStudents(out, report, write);

    const int finished = report.lessonsFinished();
    if (count > 0) {
        // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "\n" + to_string().
        out += '\n';
        out += fill(finished == static_cast<int>(count)
                        ? tr("{1} of {2} lessons finished.")
                        : tr("{1} of {2} lessons finished, the others stopped with F10."),
                    {std::to_string(finished), std::to_string(count)});
        out += '\n';
        appendAverages(out, report);
    }
    // With no students, the report ends after the empty table: no averages, rankings or practice
    // list.
    if (count > 0) {
        out += "\n" +
               fill(tr("Hardest verbs are ranked among those at least {1} students answered."),
                    {std::to_string(report.studentsToRank())}) +
               "\n";
        for (const Question question : kQuestions) appendHardest(out, report, question);
        appendToPractise(out, report, write);
    }
    write(out);
}

}  // namespace zafirek
