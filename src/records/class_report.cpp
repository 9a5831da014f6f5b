// The class report's model: rows per student and tallies per verb, filled one
// file at a time so that only the rows grow with the number of files.
#include "records/class_report.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "language/language.h"
#include "pc/codepage857.h"
#include "pc/utf8.h"

namespace zafirek {
namespace {

// A name's sorting key: letters without regard to case, each Turkish letter
// right after its plain one (C, Ç, D ... I, İ/ı, J ...), as a class list runs.
std::string collationKey(std::string_view text) {
    // Each input byte becomes two key bytes: the upper-case base letter, then 1 if pc::plainLetter
    // gave a plain letter for it, else 0. The mark sits beside its letter, so it decides before
    // the next letter is looked at: "CZ" gives C 0 Z 0 and "ÇA" gives C 1 A 0, so ÇA comes after
    // CZ.
    std::string key;
    key.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char plain = pc::plainLetter(byte);
        char base = plain != 0 ? plain : c;
        if (base >= 'a' && base <= 'z') base = static_cast<char>(base - 'a' + 'A');
        key += base;
        key += plain != 0 ? '\x01' : '\0';
    }
    return key;
}

}  // namespace

// One tally per listed verb from the start, so word number minus one is a valid index even for a
// verb no student reached.
ClassReport::ClassReport(bool keepDetail) : keepDetail_(keepDetail), verbs_(listedVerbs().size()) {}

// Parses the stored bytes again on each call, so a caller that needs the verbs more than once
// should hold on to the result. Empty when the report was built without keepDetail.
std::vector<VerbEntry> StudentRow::detail() const {
    if (fileBytes.empty()) return {};
    return readScoreFile(fileBytes).record.verbs;
}

// Turns one record into one row and adds its answers to the class tallies in the same pass. Adding
// the same file twice would count the student twice. Word numbers index verbs_ directly, so they
// must lie between 1 and the number of listed verbs.
void ClassReport::add(std::string source, const ScoreFileRecord& record, std::string_view bytes) {
    if (!record.loggedIn()) {
        addEmptyLesson(std::move(source));
        return;
    }
    StudentRow row;
    row.source = std::move(source);
    row.loginName = record.loginName;
    row.section = record.section;
    row.date = record.date;
    row.time = record.time;
    row.saves = static_cast<int>(record.saves.size());
    row.verbsCompleted = record.verbsCompleted();
    row.questionReached = record.questionReached();
    row.stopped = record.stopped();
    row.score = record.score();

    for (const VerbEntry& verb : record.verbs) {
        VerbTally& tally = verbs_[verb.wordNumber - 1];
        VerbToPractise practise{verb.wordNumber, {}};
        for (const Question question : kQuestions) {
            // A question never attempted adds to no count, so the shares are taken over the
            // answers given and not over the whole lesson.
            if (!attempted(verb, question)) continue;
            const int q = static_cast<int>(question);
            QuestionTally& t = tally.questions[q];
            const bool first = rightAtFirstTry(verb, question);
            ++t.students;
            t.firstTryRight += first ? 1 : 0;
            t.tries += judgedTries(verb, question);
            ++row.questionsAnswered;
            row.firstTryRight += first ? 1 : 0;
            ++row.byQuestion[q].answered;
            row.byQuestion[q].right += first ? 1 : 0;
            practise.wrongAtFirst[q] = !first;
        }
        if (std::find(practise.wrongAtFirst.begin(), practise.wrongAtFirst.end(), true) !=
            practise.wrongAtFirst.end()) {
            row.toPractise.push_back(practise);
        }
        // A form counts once per student, however often it was typed.
        const std::string& answer = listedVerbs()[verb.wordNumber - 1].answer;
        // The views point into verb.attempts, which outlives this set; a form is copied only when
        // it becomes a map key. A student who typed the same wrong form three times puts one entry
        // here and adds 1 to its count.
        std::set<std::string_view> forms;
        for (const std::string& attempt : verb.attempts) {
            if (attempt != answer) forms.insert(attempt);
        }
        for (const std::string_view form : forms) ++tally.wrongForms[std::string(form)];
    }
    if (keepDetail_) row.fileBytes = bytes;
    students_.push_back(std::move(row));
}

void ClassReport::skip(std::string source, std::string reason) {
    skipped_.push_back({std::move(source), std::move(reason)});
}

void ClassReport::addEmptyLesson(std::string source) { emptyLessons_.push_back(std::move(source)); }

namespace {

// A student who answered nothing still counts in `students` but in no total, so a score of 0 from
// an unstarted lesson doesn't pull the average down.
void addToSummary(GroupSummary& group, const StudentRow& s) {
    ++group.students;
    if (s.answeredNothing()) return;
    ++group.answered;
    group.scoreTotal += s.score;
    group.verbsCompletedTotal += s.verbsCompleted;
    group.firstTries.right += s.firstTryRight;
    group.firstTries.answered += s.questionsAnswered;
    for (std::size_t q = 0; q < s.byQuestion.size(); ++q) {
        group.byQuestion[q].right += s.byQuestion[q].right;
        group.byQuestion[q].answered += s.byQuestion[q].answered;
    }
}

}  // namespace

std::vector<GroupSummary> ClassReport::sectionSummaries() const {
    std::vector<GroupSummary> groups;
    for (const StudentRow& s : students_) {
        // Sections match by exact text, and groups appear in the order their first row does. After
        // finish() that is the sorted order.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const GroupSummary& g) { return g.section == s.section; });
        if (it == groups.end()) {
            groups.push_back({});
            groups.back().section = s.section;
            // push_back may have moved the elements, so the iterator is taken anew.
            it = groups.end() - 1;
        }
        addToSummary(*it, s);
    }
    return groups;
}

GroupSummary ClassReport::classSummary() const {
    GroupSummary group;
    for (const StudentRow& s : students_) addToSummary(group, s);
    return group;
}

int ClassReport::answeredNothing() const {
    return static_cast<int>(std::count_if(students_.begin(), students_.end(),
                                          [](const StudentRow& s) { return s.answeredNothing(); }));
}

double GroupSummary::averageScore() const {
    return answered == 0 ? 0.0 : static_cast<double>(scoreTotal) / answered;
}

double GroupSummary::averageVerbsCompleted() const {
    return answered == 0 ? 0.0 : static_cast<double>(verbsCompletedTotal) / answered;
}

// `question` doubles as the best candidate so far; when nothing was answered it is left as the
// caller set it.
bool GroupSummary::hardestQuestion(Question& question) const {
    bool found = false;
    for (const Question q : kQuestions) {
        const FirstTries& t = byQuestion[static_cast<int>(q)];
        if (t.answered == 0) continue;
        // The smallest share right, compared without rounding.
        if (!found) {
            question = q;
            found = true;
            continue;
        }
        const FirstTries& best = byQuestion[static_cast<int>(question)];
        // Cross-multiplied shares: 3 of 5 against a best of 2 of 3 compares 3*3=9 with 2*5=10, so
        // 3 of 5 is the harder. On a tie the earlier question stays.
        if (static_cast<long long>(t.right) * best.answered <
            static_cast<long long>(best.right) * t.answered) {
            question = q;
        }
    }
    return found;
}

void ClassReport::finish() {
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(students_.size());
    for (std::size_t i = 0; i < students_.size(); ++i) {
        const StudentRow& s = students_[i];
        // The folded keys decide first. The raw texts after them give names that differ only in
        // case a fixed order, and the index settles rows that are equal in everything.
        keys.emplace_back(collationKey(s.section) + '\xff' + collationKey(s.loginName) + '\xff' +
                              s.section + '\xff' + s.loginName + '\xff' + s.source,
                          i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<StudentRow> sorted;
    sorted.reserve(students_.size());
    // Each index occurs once in `keys`, so no row is moved from twice.
    for (const auto& key : keys) sorted.push_back(std::move(students_[key.second]));
    students_ = std::move(sorted);
    std::sort(skipped_.begin(), skipped_.end(),
              [](const SkippedFile& a, const SkippedFile& b) { return a.source < b.source; });
    std::sort(emptyLessons_.begin(), emptyLessons_.end());
}

int ClassReport::studentsToRank() const {
    const int answered = static_cast<int>(students_.size()) - answeredNothing();
    // The second term is a third rounded up: 10 students give max(3, 4) = 4, 2 give max(2, 1) = 2,
    // and none give 0.
    return std::max(std::min(3, answered), (answered + 2) / 3);
}

// Does not apply the studentsToRank() threshold, so this can be true while hardestVerbs() returns
// nothing.
bool ClassReport::someoneNeededMore(Question question) const {
    for (int w = 1; w <= static_cast<int>(verbs_.size()); ++w) {
        if (tally(w, question).neededMore() > 0) return true;
    }
    return false;
}

std::vector<int> ClassReport::hardestVerbs(Question question, std::size_t limit) const {
    std::vector<int> words;
    const int needed = studentsToRank();
    for (int w = 1; w <= static_cast<int>(verbs_.size()); ++w) {
        const QuestionTally& t = tally(w, question);
        if (t.neededMore() > 0 && t.students >= needed) words.push_back(w);
    }
    // By share, then by how many students, then by how many tries.
    std::stable_sort(words.begin(), words.end(), [&](int a, int b) {
        const QuestionTally& x = tally(a, question);
        const QuestionTally& y = tally(b, question);
        // Shares cross-multiplied again: 3 of 4 against 5 of 10 gives 30 and 20, so the first
        // ranks higher. Both student counts are above zero because neededMore() was. At equal
        // shares, 4 of 8 goes before 2 of 4.
        const long long left = static_cast<long long>(x.neededMore()) * y.students;
        const long long right = static_cast<long long>(y.neededMore()) * x.students;
        if (left != right) return left > right;
        if (x.neededMore() != y.neededMore()) return x.neededMore() > y.neededMore();
        // Tries beyond each student's first. Verbs still equal here keep word order, as the sort
        // is stable.
        return x.tries - x.students > y.tries - y.students;
    });
    if (words.size() > limit) words.resize(limit);
    return words;
}

std::vector<WrongForm> ClassReport::commonWrongForms(int wordNumber, std::size_t limit) const {
    std::vector<WrongForm> forms;
    for (const auto& [form, students] : verbs_[wordNumber - 1].wrongForms) {
        forms.push_back({form, students});
    }
    // The map yields forms in byte order and the stable sort keeps that among equal counts, so the
    // cut at `limit` gives the same forms each time.
    std::stable_sort(forms.begin(), forms.end(), [](const WrongForm& a, const WrongForm& b) {
        return a.students > b.students;
    });
    if (forms.size() > limit) forms.resize(limit);
    return forms;
}

int percentOf(int part, int whole) {
    // Widened before multiplying so that part * 100 can't overflow an int. 199 of 200 gives 99,
    // and an empty whole gives 0.
    return whole <= 0 ? 0 : static_cast<int>(static_cast<long long>(part) * 100 / whole);
}

std::string percentText(int percent) {
    // TRANSLATORS: a share in percent, as "{1}%" or "%{1}".
    return fill(trc("percent", "{1}%"), {std::to_string(percent)});
}

namespace {

// Characters that would make a name look other than it is on a terminal or
// in a page: C1 controls, bidirectional marks, embeddings, overrides and
// isolates, zero-width characters, line and paragraph separators, and the
// interlinear annotation marks.
bool hidesOrTurnsText(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

}  // namespace

std::string fileNameText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const pc::Utf8Char c = pc::decodeUtf8(name, at);
        char32_t shown = c.valid ? c.codePoint : pc::kReplacementCharacter;
        at += c.length;
        if (hidesOrTurnsText(shown)) {
            char code[16];
            // At least four hex digits, so U+061C is written "[U+061C]". The code points that get
            // here have at most four, which fits the buffer.
            std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(shown));
            out += code;
            continue;
        }
        // The control pictures start at U+2400 in the order of the codes, so 0x1B becomes U+241B.
        // Delete, 127, lies outside that run and needs its own line.
        if (shown < 32) shown = U'\u2400' + shown;
        if (shown == 127) shown = U'\u2421';
        pc::appendUtf8(out, shown);
    }
    return out;
}

std::string verbsToPractiseText(const StudentRow& student) {
    std::string text;
    for (const VerbToPractise& v : student.toPractise) {
        if (!text.empty()) text += ", ";
        text += listedVerbs()[v.wordNumber - 1].base;
    }
    return text;
}

std::string_view questionName(Question question) {
    switch (question) {
        case Question::Spelling: return tr("spelling");
        case Question::Pronunciation: return tr("pronunciation");
        case Question::Typed: return tr("typed form");
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

}  // namespace zafirek
