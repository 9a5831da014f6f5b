// The class report as CSV files for a spreadsheet: UTF-8 with a byte-order
// mark (without it some spreadsheets take the Turkish letters for Latin-1),
// a header row, CR LF line ends. A spreadsheet may split on commas or, as in
// Turkish, on semicolons: every field that holds either is quoted, and no
// field holds a formula start where any split could put it at a cell's start.
// The separator, the dates and the column names are the teacher's language's
// (commas and YYYY-MM-DD in English, semicolons and DD.MM.YYYY in Turkish);
// there are no decimal fractions, which some locales would read as dates.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "catalogue/verb_catalogue.h"
#include "language/language.h"
#include "pc/codepage857.h"
#include "pc/utf8.h"
#include "report/class_report.h"
#include "report/rows_in_order.h"

namespace zafirek {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What some spreadsheet splits a line or a cell at.
constexpr bool isSplitting(char c) {
    return c == ',' || c == ';' || c == '"' || c == '\r' || c == '\n' || c == '\t';
}

void appendQuoted(std::string& out, std::string_view text) {
    if (std::none_of(text.begin(), text.end(), isSplitting) && !text.starts_with(' ') &&
        !text.ends_with(' ')) {
        out += text;
        return;
    }
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t quote = std::min(text.find('"', at), text.size());
        out += text.substr(at, quote - at);
        if (quote < text.size()) out += "\"\"";
        at = quote + 1;
    }
    out += '"';
}

// Where a cell could begin: the field's start, or after a separator or a
// quote some spreadsheet might split at, blanks skipped (some trim them).
bool cellCouldStart(std::string_view text, std::size_t at) {
    while (at > 0 && text[at - 1] == ' ') --at;
    return at == 0 || isSplitting(text[at - 1]);
}

// A formula start as a spreadsheet sees one: = + - @, also in their
// full-width forms (UTF-8 EF BC 8B, 8D, 9D, A0), which some take for them.
std::size_t formulaStartLength(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == '=' || c == '+' || c == '-' || c == '@') return 1;
    if (c == '\xEF' && text.substr(at, 2) == "\xEF\xBC" && at + 2 < text.size() &&
        std::string_view("\x8B\x8D\x9D\xA0").find(text[at + 2]) != std::string_view::npos) {
        return 3;
    }
    return 0;
}

// Text from outside (typed, a file name) that a spreadsheet shows and never
// runs: an apostrophe before every formula start where a cell could begin.
void appendTextField(std::string& out, std::string_view utf8, std::string& scratch) {
    // Most fields hold no byte a formula start begins with.
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) {
            return c == '=' || c == '+' || c == '-' || c == '@' || c == '\xEF';
        })) {
        appendQuoted(out, utf8);
        return;
    }
    scratch.clear();
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if (formulaStartLength(utf8, at) > 0 && cellCouldStart(utf8, at)) scratch += '\'';
        scratch += utf8[at];
    }
    appendQuoted(out, scratch);
}

std::string textField(std::string_view utf8) {
    std::string out;
    std::string scratch;
    appendTextField(out, utf8, scratch);
    return out;
}

std::string typedField(std::string_view typed) { return textField(pc::shownAsUtf8(typed)); }

void appendRow(std::string& out, const std::vector<std::string>& fields, char separator) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out += separator;
        out += fields[i];
    }
    out += "\r\n";
}

// A column's name, given in the teacher's language.
std::string column(const char* name) {
    std::string out;
    appendQuoted(out, name);
    return out;
}

std::string yesNo(bool yes) { return column(yes ? tr("yes") : tr("no")); }

// "OTHER wrong, ED right": the option labels in order, with their verdicts.
// The verdicts' words, looked up once for the many rows.
struct VerdictWords {
    std::string right = tr("right");
    std::string wrong = tr("wrong");
    std::string open = tr("(stopped before the verdict)");
};

void picksText(const std::vector<Pick>& picks, CategorySet set, const VerdictWords& words,
               std::string& text) {
    text.clear();
    for (const Pick& p : picks) {
        if (!text.empty()) text += ", ";
        text += categoryLabel(set, p.option);
        text += ' ';
        text += p.verdict == Verdict::Right   ? words.right
                : p.verdict == Verdict::Wrong ? words.wrong
                                              : words.open;
    }
}

// The picks field of a question, made once for each sequence of picks: a
// class repeats few of them over millions of rows.
class PicksFields {
public:
    PicksFields(CategorySet set, const VerdictWords& words) : set_(set), words_(words) {}
    void append(std::string& out, const std::vector<Pick>& picks) {
        // Up to 10 picks as 6 bits each (option 1-4, verdict 0-2) under the count.
        const auto unusual = [](const Pick& p) {
            return p.option < 0 || p.option > 7 || static_cast<int>(p.verdict) > 3;
        };
        if (picks.size() > 10 || std::any_of(picks.begin(), picks.end(), unusual)) {
            picksText(picks, set_, words_, text_);
            appendTextField(out, text_, scratch_);
            return;
        }
        std::uint64_t key = picks.size();
        for (const Pick& p : picks) {
            key = key << 6 | static_cast<std::uint64_t>(p.option & 7) << 2 |
                  static_cast<std::uint64_t>(p.verdict);
        }
        auto known = made_.find(key);
        if (known == made_.end()) {
            picksText(picks, set_, words_, text_);
            std::string field;
            appendTextField(field, text_, scratch_);
            known = made_.emplace(key, std::move(field)).first;
        }
        out += known->second;
    }

private:
    CategorySet set_;
    const VerdictWords& words_;
    std::unordered_map<std::uint64_t, std::string> made_;
    std::string text_;
    std::string scratch_;
};

// Typed attempts that go into a field as they are: printable ASCII that no
// spreadsheet splits at or takes for a formula, none empty.
bool plainAttempts(const std::vector<std::string>& attempts) {
    for (const std::string& attempt : attempts) {
        if (attempt.empty()) return false;
        for (const char c : attempt) {
            if (!pc::isPrintableAscii(static_cast<unsigned char>(c)) || c == ' ' ||
                isSplitting(c) || c == '=' || c == '+' || c == '-' || c == '@') {
                return false;
            }
        }
    }
    return true;
}

// A whole number; halves away from zero.
std::string roundedText(double value) {
    return std::to_string(static_cast<long long>(value < 0 ? value - 0.5 : value + 0.5));
}

}  // namespace

std::string renderStudentsCsv(const ClassReport& report) {
    return wholeOutput(renderStudentsCsv, report);
}

void renderStudentsCsv(const ClassReport& report, const ReportWriter& write) {
    std::string out(kByteOrderMark);
    const char separator = conventions().csvSeparator;
    appendRow(
        out,
        {column(trc("CSV column", "file")), column(trc("CSV column", "name")),
         column(trc("CSV column", "section")), column(trc("CSV column", "date")),
         column(trc("CSV column", "time")), column(trc("CSV column", "saves")),
         column(trc("CSV column", "verbs_completed")), column(trc("CSV column", "verbs_total")),
         column(trc("CSV column", "question_reached")),
         column(trc("CSV column", "stopped_with_f10")), column(trc("CSV column", "score")),
         column(trc("CSV column", "first_try_right")),
         column(trc("CSV column", "questions_answered")),
         column(trc("CSV column", "first_try_percent")),
         column(trc("CSV column", "spelling_first_try_percent")),
         column(trc("CSV column", "pronunciation_first_try_percent")),
         column(trc("CSV column", "typed_first_try_percent")),
         column(trc("CSV column", "verbs_to_practise"))},
        separator);
    const std::string verbTotal = std::to_string(listedVerbs().size());
    const std::string yes = yesNo(true);
    const std::string no = yesNo(false);
    appendRowsInOrder(out, report, write, [&] {
        return [&, texts = RowTexts()](std::string& out, const StudentRow& s, std::size_t) mutable {
            std::vector<std::string> row{
                textField(fileNameText(report.source(s))),
                typedField(s.loginName),
                typedField(s.section),
                texts.date(s.date()),
                std::string(s.time()),
                std::to_string(s.saves),
                std::to_string(s.verbsCompleted),
                verbTotal,
                std::to_string(s.questionReached),
                s.stopped ? yes : no,
                std::to_string(s.score),
                std::to_string(s.firstTryRight),
                std::to_string(s.questionsAnswered),
                s.answeredNothing()
                    ? std::string()
                    : std::to_string(percentOf(s.firstTryRight, s.questionsAnswered))};
            for (const FirstTries& t : s.byQuestion) {
                row.push_back(t.answered == 0 ? std::string()
                                              : std::to_string(percentOf(t.right, t.answered)));
            }
            row.push_back(textField(verbsToPractiseText(s)));
            appendRow(out, row, separator);
        };
    });
    write(out);
}

std::string renderVerbsCsv(const ClassReport& report) {
    std::string out(kByteOrderMark);
    const char separator = conventions().csvSeparator;
    appendRow(
        out,
        {column(trc("CSV column", "word")), column(trc("CSV column", "verb")),
         column(trc("CSV column", "answer")), column(trc("CSV column", "spelling_students")),
         column(trc("CSV column", "spelling_first_try_right")),
         column(trc("CSV column", "spelling_tries")),
         column(trc("CSV column", "pronunciation_students")),
         column(trc("CSV column", "pronunciation_first_try_right")),
         column(trc("CSV column", "pronunciation_tries")),
         column(trc("CSV column", "typed_students")),
         column(trc("CSV column", "typed_first_try_right")),
         column(trc("CSV column", "typed_tries")), column(trc("CSV column", "wrong_typed_forms"))},
        separator);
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
            forms += (f.form.empty() ? std::string(tr("(empty)")) : pc::shownAsUtf8(f.form)) +
                     " x" + std::to_string(f.students);
        }
        row.push_back(textField(forms));
        appendRow(out, row, separator);
    }
    return out;
}

void renderAnswersCsv(const ClassReport& report,
                      const std::function<void(std::string_view)>& write) {
    std::string out(kByteOrderMark);
    const char separator = conventions().csvSeparator;
    const std::string empty = tr("(empty)");
    const std::string yes = yesNo(true);
    const std::string no = yesNo(false);
    const VerdictWords verdicts;
    appendRow(
        out,
        {column(trc("CSV column", "file")), column(trc("CSV column", "name")),
         column(trc("CSV column", "section")), column(trc("CSV column", "word")),
         column(trc("CSV column", "verb")), column(trc("CSV column", "completed")),
         column(trc("CSV column", "spelling_picks")), column(trc("CSV column", "spelling_tries")),
         column(trc("CSV column", "spelling_first_try_right")),
         column(trc("CSV column", "pronunciation_picks")),
         column(trc("CSV column", "pronunciation_tries")),
         column(trc("CSV column", "pronunciation_first_try_right")),
         column(trc("CSV column", "typed_answers")), column(trc("CSV column", "typed_tries")),
         column(trc("CSV column", "typed_first_try_right"))},
        separator);
    // Made field by field into the row, with no string of its own for each:
    // the longest of the outputs, one row per student and verb.
    const std::vector<ListedVerb>& listed = listedVerbs();
    appendRowsInOrder(
        out, report, write,
        [&] {
            return [&, text = std::string(), scratch = std::string(),
                    spellingFields = PicksFields(CategorySet::Spelling, verdicts),
                    pronunciationFields = PicksFields(CategorySet::Pronunciation, verdicts),
                    verbs = std::vector<VerbEntry>()](std::string& out, const StudentRow& s,
                                                      std::size_t) mutable {
                const auto number = [&out](int value) {
                    char digits[16];
                    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
                    out.append(digits, end);
                };
                // A question's tries, then 1 or 0 for the first try, empty when never answered.
                const auto question = [&](const VerbEntry& v, Question q) {
                    const int tries = judgedTries(v, q);
                    out += separator;
                    number(tries);
                    out += separator;
                    if (tries > 0) out += rightAtFirstTry(v, q) ? '1' : '0';
                };
                std::string start = textField(fileNameText(report.source(s)));
                start += separator;
                start += typedField(s.loginName);
                start += separator;
                start += typedField(s.section);
                start += separator;
                report.detail(s, verbs);
                for (const VerbEntry& v : verbs) {
                    out += start;
                    number(v.wordNumber);
                    out += separator;
                    out += listed[v.wordNumber - 1].base;
                    out += separator;
                    out += v.complete ? yes : no;
                    out += separator;
                    spellingFields.append(out, v.spelling);
                    question(v, Question::Spelling);
                    out += separator;
                    pronunciationFields.append(out, v.pronunciation);
                    question(v, Question::Pronunciation);
                    out += separator;
                    if (plainAttempts(v.attempts)) {
                        // Shown as typed, unquoted: straight into the row.
                        for (std::size_t i = 0; i < v.attempts.size(); ++i) {
                            if (i != 0) out += " | ";
                            out += v.attempts[i];
                        }
                        question(v, Question::Typed);
                        out += "\r\n";
                        continue;
                    }
                    text.clear();
                    for (const std::string& attempt : v.attempts) {
                        if (!text.empty()) text += " | ";
                        if (attempt.empty()) text += empty;
                        // As pc::shownAsUtf8, without a string for each.
                        for (const char c : attempt) {
                            pc::appendUtf8(text, pc::shownCharacter(static_cast<unsigned char>(c)));
                        }
                    }
                    appendTextField(out, text, scratch);
                    question(v, Question::Typed);
                    out += "\r\n";
                }
            };
        },
        kRowsOfDetail);
    write(out);
}

std::string renderSectionsCsv(const ClassReport& report) {
    std::string out(kByteOrderMark);
    const char separator = conventions().csvSeparator;
    appendRow(out,
              {column(trc("CSV column", "section")), column(trc("CSV column", "students")),
               column(trc("CSV column", "students_answered")),
               column(trc("CSV column", "left_out_answered_nothing")),
               column(trc("CSV column", "average_score")), column(trc("CSV column", "score_total")),
               column(trc("CSV column", "average_verbs_completed")),
               column(trc("CSV column", "first_try_percent")),
               column(trc("CSV column", "spelling_first_try_percent")),
               column(trc("CSV column", "pronunciation_first_try_percent")),
               column(trc("CSV column", "typed_first_try_percent")),
               column(trc("CSV column", "hardest_question"))},
              separator);
    std::vector<GroupSummary> groups = report.sectionSummaries();
    groups.push_back(report.classSummary());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupSummary& g = groups[i];
        const bool any = g.answered > 0;
        std::vector<std::string> row{
            i + 1 == groups.size() ? column(tr("(whole class)")) : typedField(g.section),
            std::to_string(g.students),
            std::to_string(g.answered),
            std::to_string(g.students - g.answered),
            any ? roundedText(g.averageScore()) : std::string(),
            std::to_string(g.scoreTotal),
            any ? roundedText(g.averageVerbsCompleted()) : std::string(),
            any ? std::to_string(percentOf(g.firstTries.right, g.firstTries.answered))
                : std::string()};
        for (const FirstTries& t : g.byQuestion) {
            row.push_back(t.answered == 0 ? std::string()
                                          : std::to_string(percentOf(t.right, t.answered)));
        }
        Question hardest = Question::Spelling;
        row.push_back(
            g.hardestQuestion(hardest) ? column(std::string(questionName(hardest)).c_str()) : "");
        appendRow(out, row, separator);
    }
    return out;
}

}  // namespace zafirek
