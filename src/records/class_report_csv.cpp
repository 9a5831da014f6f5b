// The class report as two CSV files for a spreadsheet: UTF-8 with a byte-order
// mark (without it some spreadsheets take the Turkish letters for Latin-1),
// a header row, fields quoted where they must be, CR LF line ends.
#include "pc/codepage857.h"
#include "records/class_report.h"

namespace zafirek {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string quoted(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == text.npos && !text.starts_with(' ') &&
        !text.ends_with(' ')) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + '"';
}

// What the student typed, as text a spreadsheet shows and never runs: a
// leading = + - @ would make it a formula.
std::string formulaSafe(std::string text) {
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
        text.insert(text.begin(), '\'');
    }
    return quoted(text);
}

std::string typedField(std::string_view typed) { return formulaSafe(pc::shownAsUtf8(typed)); }

void appendRow(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out += ',';
        out += fields[i];
    }
    out += "\r\n";
}

}  // namespace

std::string renderStudentsCsv(const ClassReport& report) {
    std::string out(kByteOrderMark);
    appendRow(out, {"file", "name", "section", "date", "time", "saves", "verbs_completed",
                    "verbs_total", "question_reached", "stopped_with_f10", "score",
                    "first_try_right", "questions_answered", "first_try_percent"});
    const std::string verbTotal = std::to_string(listedVerbs().size());
    for (const StudentRow& s : report.students()) {
        appendRow(
            out,
            {formulaSafe(fileNameText(s.source)), typedField(s.loginName), typedField(s.section),
             s.date, s.time, std::to_string(s.saves), std::to_string(s.verbsCompleted), verbTotal,
             std::to_string(s.questionReached), s.stopped ? "yes" : "no", std::to_string(s.score),
             std::to_string(s.firstTryRight), std::to_string(s.questionsAnswered),
             std::to_string(percentOf(s.firstTryRight, s.questionsAnswered))});
    }
    return out;
}

std::string renderVerbsCsv(const ClassReport& report) {
    std::string out(kByteOrderMark);
    std::vector<std::string> header{"word", "verb", "answer"};
    for (const std::string_view q : {"spelling", "pronunciation", "typed"}) {
        for (const std::string_view field : {"_students", "_first_try_right", "_tries"}) {
            header.push_back(std::string(q) + std::string(field));
        }
    }
    header.push_back("wrong_typed_forms");
    appendRow(out, header);
    const std::vector<ListedVerb>& verbs = listedVerbs();
    for (int w = 1; w <= static_cast<int>(verbs.size()); ++w) {
        std::vector<std::string> row{std::to_string(w), verbs[w - 1].base, verbs[w - 1].answer};
        for (const Question question : kQuestions) {
            const QuestionTally& t = report.tally(w, question);
            row.push_back(std::to_string(t.students));
            row.push_back(std::to_string(t.firstTryRight));
            row.push_back(std::to_string(t.tries));
        }
        // Every wrong form with the number of students who typed it.
        std::string forms;
        for (const WrongForm& f : report.commonWrongForms(w, static_cast<std::size_t>(-1))) {
            if (!forms.empty()) forms += "; ";
            forms += (f.form.empty() ? std::string("(empty)") : pc::shownAsUtf8(f.form)) + " x" +
                     std::to_string(f.students);
        }
        row.push_back(formulaSafe(forms));
        appendRow(out, row);
    }
    return out;
}

}  // namespace zafirek
