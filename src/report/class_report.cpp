// The class report's model: rows per student and tallies per verb, filled one
// file at a time so that only the rows grow with the number of files.
#include "report/class_report.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "language/language.h"
#include "pc/codepage857.h"
#include "pc/utf8.h"
#include "report/packed_verbs.h"
#include "report/student_rows.h"

namespace zafirek {
// details_ is taken from ownDetails_, so ownDetails_ has to stay declared before it in the class.
// Without keepDetail both are null, and detail() then gives empty lists.
ClassReport::ClassReport(bool keepDetail)
    : ownDetails_(keepDetail ? std::make_unique<MemoryDetailStore>() : nullptr),
      details_(ownDetails_.get()),
      verbs_(noVerbTallies()) {}

// The store is borrowed and must outlive the report. scratch_ is set even without keepDetail,
// because add() sends full batches of rows there whether or not the verbs are kept.
ClassReport::ClassReport(DetailStore& scratch, bool keepDetail)
    : details_(keepDetail ? &scratch : nullptr), scratch_(&scratch), verbs_(noVerbTallies()) {}

// Walks students_ directly while nothing has been spilled, otherwise only the runs in the scratch
// store. Rows added after a spill are still in students_ and are not part of such a walk until
// finish() has sent them out too.
StudentRows::Iterator StudentRows::begin() const {
    Iterator at;
    if (report_.runs_.empty()) {
        if (!report_.students_.empty()) {
            at.row_ = report_.students_.data();
            at.end_ = at.row_ + report_.students_.size();
        }
        return at;
    }
    // Copies of an iterator share this merge, so advancing one uses up rows for the others: a walk
    // over runs is single-pass.
    at.merge_ = std::make_shared<RowMerge>(*report_.scratch_, report_.runs_, report_.folders_);
    at.row_ = at.merge_->next();
    return at;
}

// Both ways end with a null row_, which marks the end of the walk: the merge hands back null after
// its last row, and the in-memory walk sets it on reaching end_.
StudentRows::Iterator& StudentRows::Iterator::operator++() {
    if (merge_) {
        row_ = merge_->next();
    } else if (++row_ == end_) {
        row_ = nullptr;
    }
    return *this;
}

// Taken from rowCount_ and not from students_, which spillRows() empties.
std::size_t StudentRows::size() const { return report_.rowCount_; }

// Walks from the first row on every call, so a loop over indexes costs quadratic time and, with
// runs, reads the store again each time; iterate instead. The row is returned by value because the
// iterator and its merge end with this call. The second throw means the walk ended before
// rowCount_ rows.
StudentRow StudentRows::operator[](std::size_t index) const {
    if (index >= size()) throw std::out_of_range("no such student row");
    auto at = begin();
    for (std::size_t i = 0; i < index && at != end(); ++i) ++at;
    if (at == end()) throw std::out_of_range("a student row could not be read back");
    return *at;
}

std::string ClassReport::source(const StudentRow& student) const {
    return folders_.at(student.folder) + student.fileName;
}

// Undoes the numbering used in tallyFile(): three bits per verb, at 3 * (wordNumber - 1) +
// question. Word 5 with question index 1 is bit 13. Verbs without a set bit are left out, and the
// rest come in list order.
std::vector<VerbToPractise> StudentRow::toPractise() const {
    std::vector<VerbToPractise> verbs;
    if (wrongAtFirst.none()) return verbs;
    for (std::size_t w = 0; w < score_format::kLogLines; ++w) {
        VerbToPractise verb{static_cast<std::uint8_t>(w + 1), {}};
        for (std::size_t q = 0; q < verb.wrongAtFirst.size(); ++q) {
            verb.wrongAtFirst[q] = wrongAtFirst[3 * w + q];
        }
        if (verb.wrongAtFirst[0] || verb.wrongAtFirst[1] || verb.wrongAtFirst[2]) {
            verbs.push_back(verb);
        }
    }
    return verbs;
}

std::vector<VerbEntry> ClassReport::detail(const StudentRow& student) const {
    std::vector<VerbEntry> verbs;
    detail(student, verbs);
    return verbs;
}

void ClassReport::detail(const StudentRow& student, std::vector<VerbEntry>& verbs) const {
    if (details_ == nullptr || student.detailSize == 0) {
        // Callers may reuse one vector for many students, so it is emptied here lest the previous
        // student's verbs remain.
        verbs.clear();
        return;
    }
    std::string packed;
    details_->fetch(student.detailAt, student.detailSize, packed);
    unpackVerbs(packed, verbs);
}

// Reduces one record to its row, its tries per verb and its wrong forms, without touching any
// report. `file` may be reused from call to call, as everything in it is reset first. For a record
// without a login it stays blank. The folder, file name and detail position of the row are filled
// in later by ClassReport::add().
void tallyFile(const ScoreFileRecord& record, FileTally& file) {
    file.verbs.clear();
    file.wrongForms.clear();
    StudentRow& row = file.row;
    row = StudentRow{};
    if (!record.loggedIn()) return;
    row.loginName = record.loginName;
    row.section = record.section;
    // The reader takes only dates and times of exactly these sizes.
    record.date.copy(row.dateChars.data(), row.dateChars.size());
    record.time.copy(row.timeChars.data(), row.timeChars.size());
    row.saves = static_cast<int>(record.saves.size());
    row.verbsCompleted = record.verbsCompleted();
    row.questionReached = record.questionReached();
    row.stopped = record.stopped();
    row.score = record.score();

    const std::vector<ListedVerb>& listed = listedVerbs();
    for (const VerbEntry& verb : record.verbs) {
        FileTally::Verb tally{verb.wordNumber, {}, {}};
        // wordNumber counts from 1 and has to lie within the verb list; the index is not checked.
        const std::string& answer = listed[verb.wordNumber - 1].answer;
        // judgedTries and rightAtFirstTry of each question, the list at hand.
        const auto judged = [](const std::vector<Pick>& picks) {
            // Unjudged picks are no tries: a question with nothing but those counts as not
            // attempted below.
            int tries = 0;
            for (const Pick& p : picks) tries += p.verdict != Verdict::Unjudged ? 1 : 0;
            return tries;
        };
        tally.tries = {judged(verb.spelling), judged(verb.pronunciation),
                       static_cast<int>(verb.attempts.size())};
        tally.first = {
            !verb.spelling.empty() && verb.spelling.front().verdict == Verdict::Right,
            !verb.pronunciation.empty() && verb.pronunciation.front().verdict == Verdict::Right,
            !verb.attempts.empty() && verb.attempts.front() == answer};
        std::array<bool, 3> wrongAtFirst{};
        for (const Question question : kQuestions) {
            const int q = static_cast<int>(question);
            // A question without tries is neither right nor wrong, so the shares are taken over
            // the questions that were answered.
            if (tally.tries[q] == 0) continue;  // not attempted
            const bool first = tally.first[q];
            ++row.questionsAnswered;
            row.firstTryRight += first ? 1 : 0;
            ++row.byQuestion[q].answered;
            row.byQuestion[q].right += first ? 1 : 0;
            wrongAtFirst[q] = !first;
        }
        if (wrongAtFirst[0] || wrongAtFirst[1] || wrongAtFirst[2]) {
            // The row was reset above, so bits not written here stay clear.
            // StudentRow::toPractise() reads them back by the same formula.
            for (std::size_t q = 0; q < wrongAtFirst.size(); ++q) {
                row.wrongAtFirst[3 * (verb.wordNumber - 1) + q] = wrongAtFirst[q];
            }
        }
        file.verbs.push_back(tally);
        // A form counts once per student, however often it was typed.
        for (std::size_t i = 0; i < verb.attempts.size(); ++i) {
            const std::string& form = verb.attempts[i];
            // Skips the right answer and every form already seen earlier in the list. With the
            // answer "went", the attempts "goed", "goed", "went" leave a single "goed".
            if (form == answer ||
                std::find(verb.attempts.begin(), verb.attempts.begin() + static_cast<long>(i),
                          form) != verb.attempts.begin() + static_cast<long>(i)) {
                continue;
            }
            file.wrongForms.emplace_back(verb.wordNumber, form);
        }
    }
}

// packed_ and tally_ are members so that their memory is reused from file to file. packed_ stays
// empty when no detail is kept.
void ClassReport::add(std::string source, const ScoreFileRecord& record) {
    packed_.clear();
    if (details_ != nullptr && record.loggedIn()) packVerbs(record.verbs, packed_);
    tallyFile(record, tally_);
    add(std::move(source), record.loggedIn(), tally_, packed_);
}

// One tally for each listed verb, so that wordNumber - 1 is the index in both lists.
std::vector<VerbTally> noVerbTallies() { return std::vector<VerbTally>(listedVerbs().size()); }

void tallyVerbs(const FileTally& file, std::vector<VerbTally>& verbs) {
    // A caller may start with an empty vector; it gets its full size here, even when the file
    // holds no verbs.
    if (verbs.empty()) verbs = noVerbTallies();
    for (const FileTally::Verb& verb : file.verbs) {
        VerbTally& tally = verbs[verb.wordNumber - 1];
        for (std::size_t q = 0; q < verb.tries.size(); ++q) {
            // One file adds at most 1 to `students` per verb and question, however many tries it
            // holds. Three tries by one student give students 1 and tries 3.
            if (verb.tries[q] == 0) continue;
            QuestionTally& t = tally.questions[q];
            ++t.students;
            t.firstTryRight += verb.first[q] ? 1 : 0;
            t.tries += verb.tries[q];
        }
    }
    // tallyFile() lists a form once per file, so adding 1 here counts students and not typings.
    for (const auto& [wordNumber, form] : file.wrongForms) {
        auto& forms = verbs[wordNumber - 1].wrongForms;
        const auto known = forms.find(form);
        if (known != forms.end()) {
            ++known->second;
        } else {
            forms.emplace(form, 1);
        }
    }
}

// Adds in tallies that tallyVerbs() collected outside this report. The files behind them have to
// come in through add() with verbsTallied set, or their verbs count twice. A shorter or empty
// vector just adds less.
void ClassReport::addVerbTallies(const std::vector<VerbTally>& verbs) {
    for (std::size_t w = 0; w < verbs.size() && w < verbs_.size(); ++w) {
        for (std::size_t q = 0; q < verbs[w].questions.size(); ++q) {
            const QuestionTally& from = verbs[w].questions[q];
            QuestionTally& to = verbs_[w].questions[q];
            to.students += from.students;
            to.firstTryRight += from.firstTryRight;
            to.tries += from.tries;
        }
        for (const auto& [form, students] : verbs[w].wrongForms) {
            verbs_[w].wrongForms[form] += students;
        }
    }
}

// Takes in one file that tallyFile() has already reduced. A file without a login goes only to the
// list of empty lessons and does not count as a row. With verbsTallied the verb counts are left
// alone, since the caller brings them through addVerbTallies().
void ClassReport::add(std::string source, bool loggedIn, const FileTally& file,
                      std::string_view packedVerbs, bool verbsTallied) {
    if (!loggedIn) {
        addEmptyLesson(std::move(source));
        return;
    }
    StudentRow row = file.row;
    // The folder part, "" or up to the last '/', as the last file's mostly.
    const std::size_t slash = source.rfind('/');
    // A view into `source`, so `source` must stay unmoved until the file name has been cut off
    // below. "a/b/!AX.ZF2" splits into "a/b/" and "!AX.ZF2"; a name without a slash gets the
    // folder "".
    const std::string_view folder =
        std::string_view(source).substr(0, slash == source.npos ? 0 : slash + 1);
    // Each folder is stored once and rows hold its index. Comparing with the last one first saves
    // the lookup while files of one folder follow each other. Indexes must never change, as rows
    // already in the store may refer to them.
    if (folders_.empty() || folders_[lastFolder_] != folder) {
        const auto known = folderIndex_.find(folder);
        if (known != folderIndex_.end()) {
            lastFolder_ = known->second;
        } else {
            lastFolder_ = static_cast<std::uint32_t>(folders_.size());
            folders_.emplace_back(folder);
            folderIndex_.emplace(folder, lastFolder_);
        }
    }
    row.folder = lastFolder_;
    row.fileName = source.substr(folder.size());
    if (!verbsTallied) tallyVerbs(file, verbs_);
    if (details_ != nullptr) {
        row.detailAt = details_->keep(packedVerbs);
        row.detailSize = static_cast<std::uint32_t>(packedVerbs.size());
    }
    students_.push_back(std::move(row));
    ++rowCount_;
    // The stored summaries no longer match the rows; until the next finish() they are worked out
    // on request.
    summaries_.reset();
    // Keeps the number of rows in memory bounded. Without a scratch store they all stay in
    // students_.
    if (scratch_ != nullptr && students_.size() >= kRowsInMemory) spillRows();
}

// Sends the rows in memory to the scratch store as one run. They are sorted first because RowMerge
// joins runs that are each in order already. rowCount_ stays as it is, since the rows still belong
// to the report.
void ClassReport::spillRows() {
    sortRows();
    packedRows_.clear();
    for (const StudentRow& row : students_) packRow(row, packedRows_);
    runs_.push_back({scratch_->keep(packedRows_), packedRows_.size()});
    students_.clear();
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    std::string().swap(packedRows_);
}

// Bytes are only ever appended, so a position handed out stays valid for the life of the store.
std::uint64_t MemoryDetailStore::keep(std::string_view bytes) {
    const std::uint64_t at = bytes_.size();
    bytes_ += bytes;
    return at;
}

void MemoryDetailStore::fetch(std::uint64_t at, std::size_t size, std::string& out) const {
    // substr() throws when it starts beyond the end, so the start is held to the size: a position
    // too large gives an empty result, and a size too large gives the bytes that are left.
    out.assign(std::string_view(bytes_).substr(std::min<std::uint64_t>(at, bytes_.size()), size));
}

void ClassReport::skip(std::string source, std::string reason) {
    skipped_.push_back({std::move(source), std::move(reason)});
}

void ClassReport::addEmptyLesson(std::string source) { emptyLessons_.push_back(std::move(source)); }

namespace {

// A student who answered nothing counts in `students` alone. The totals and `answered` leave such
// students out, so they do not pull the averages down.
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

// Sections stand in the order in which their first rows arrive, so the order of the walk decides
// the order of the summaries.
void ClassReport::Summaries::add(const StudentRow& s) {
    auto it = std::find_if(sections.begin(), sections.end(),
                           [&](const GroupSummary& g) { return g.section == s.section; });
    if (it == sections.end()) {
        sections.push_back({});
        sections.back().section = s.section;
        // push_back may have moved the elements, so the iterator is taken anew.
        it = sections.end() - 1;
    }
    addToSummary(*it, s);
    addToSummary(whole, s);
    answeredNothing += s.answeredNothing() ? 1 : 0;
    finished += s.stopped ? 0 : 1;
}

// Reads every row once, from memory or from the store. Before finish(), each getter below that
// finds no stored summaries pays for such a walk.
ClassReport::Summaries ClassReport::summarize() const {
    Summaries made;
    for (const StudentRow& s : students()) made.add(s);
    return made;
}

// Made at finish(): a large class's rows are read back for each walk.
std::vector<GroupSummary> ClassReport::sectionSummaries() const {
    return summaries_ ? summaries_->sections : summarize().sections;
}

GroupSummary ClassReport::classSummary() const {
    return summaries_ ? summaries_->whole : summarize().whole;
}

int ClassReport::answeredNothing() const {
    return summaries_ ? summaries_->answeredNothing : summarize().answeredNothing;
}

int ClassReport::lessonsFinished() const {
    return summaries_ ? summaries_->finished : summarize().finished;
}

double GroupSummary::averageScore() const {
    // A group in which nobody answered gives 0 instead of a division by zero.
    return answered == 0 ? 0.0 : static_cast<double>(scoreTotal) / answered;
}

double GroupSummary::averageVerbsCompleted() const {
    return answered == 0 ? 0.0 : static_cast<double>(verbsCompletedTotal) / answered;
}

// Returns false and leaves `question` untouched when the group answered nothing. Equal shares keep
// the earlier question of kQuestions.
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
        // Compares t.right / t.answered with the best by cross-multiplying: 2 of 3 against 3 of 4
        // is 2 * 4 = 8 < 3 * 3 = 9, so 2 of 3 is the harder. The wide type keeps the products from
        // overflowing.
        if (static_cast<long long>(t.right) * best.answered <
            static_cast<long long>(best.right) * t.answered) {
            question = q;
        }
    }
    return found;
}

// To be called after the last add() and before the rows are walked. It puts the rows in order, in
// memory or as a single run, sorts the two lists of other files and stores the summaries.
void ClassReport::finish() {
    // A class that sent runs out sends the rest after them, to be merged.
    if (!runs_.empty() && !students_.empty()) spillRows();
    if (runs_.empty()) sortRows();
    // Merged once into one run, which each walk of the rows then reads straight.
    if (runs_.size() > 1) {
        RowMerge merge(*scratch_, runs_, folders_);
        RowRun merged{0, 0};
        // Only the first piece's position is recorded, so the pieces must lie end to end in the
        // store: nothing else may be kept there until the merge is done. The store also has to
        // serve reads of the old runs while these pieces are added.
        const auto send = [&] {
            const std::uint64_t at = scratch_->keep(packedRows_);
            if (merged.size == 0) merged.at = at;
            merged.size += packedRows_.size();
            packedRows_.clear();
        };
        // The summaries on the way: the rows in their order, read once.
        Summaries made;
        while (const StudentRow* row = merge.next()) {
            made.add(*row);
            packRow(*row, packedRows_);
            if (packedRows_.size() >= 1024 * 1024) send();
        }
        if (!packedRows_.empty()) send();
        std::string().swap(packedRows_);
        // Replaced only once the last row has been read, because the merge was set up on the old
        // runs.
        runs_.assign(1, merged);
        summaries_ = std::move(made);
    }
    std::sort(skipped_.begin(), skipped_.end(),
              [](const SkippedFile& a, const SkippedFile& b) { return a.source < b.source; });
    std::sort(emptyLessons_.begin(), emptyLessons_.end());
    // Reached without summaries when there was no merge, that is with all rows in memory or in a
    // single run.
    if (!summaries_) summaries_ = summarize();
}

void ClassReport::sortRows() {
    // The sorting keys one after another in one string, not one string each.
    std::string keyText;
    std::vector<std::pair<std::size_t, std::size_t>> keyAt;  // start and size in keyText
    keyAt.reserve(students_.size());
    std::size_t keySize = 0;  // made once at its size: no copy of it while it grows
    for (const StudentRow& s : students_) {
        // Room reserved for one key: a section of 2 bytes and a name of 4 give 3 * 6 + 4 = 22,
        // plus the folder and the file name. Keys are noted as offsets and not as views, so they
        // would survive a reallocation.
        keySize += 3 * (s.section.size() + s.loginName.size()) + 4 + folders_[s.folder].size() +
                   s.fileName.size();
    }
    keyText.reserve(keySize);
    for (const StudentRow& s : students_) {
        const std::size_t start = keyText.size();
        appendRowKey(keyText, s, folders_[s.folder]);
        keyAt.emplace_back(start, keyText.size() - start);
    }
    const auto key = [&](std::size_t i) {
        return std::string_view(keyText).substr(keyAt[i].first, keyAt[i].second);
    };
    // order[i]: the row that belongs at i; equal keys keep their order.
    std::vector<std::size_t> order(students_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string_view x = key(a);
        const std::string_view y = key(b);
        // The index as the last criterion makes the order complete, so std::sort gives the same
        // result as a stable sort.
        return x != y ? x < y : a < b;
    });
    // The keys are freed before the rows are moved, as only `order` is needed from here on.
    std::string().swap(keyText);
    std::vector<std::pair<std::size_t, std::size_t>>().swap(keyAt);
    // Each row moved once into its place, without a second vector of them.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        // Follows one cycle of the permutation, with its first row held aside. For order {2, 0,
        // 1}: row 0 is held, row 2 moves to 0, row 1 moves to 2, and the held row goes to 1.
        // Places already filled get order[at] = at, so the outer loop passes over them.
        StudentRow held = std::move(students_[start]);
        std::size_t at = start;
        for (std::size_t from = order[at]; from != start; at = from, from = order[at]) {
            students_[at] = std::move(students_[from]);
            order[at] = at;
        }
        students_[at] = std::move(held);
        order[at] = at;
    }
}

// How many students must have tried a verb before it is ranked: a third of those who answered,
// rounded up, but at least 3, or all of them if fewer. 2 answered gives 2, 6 gives 3, 10 gives 4.
int ClassReport::studentsToRank() const {
    const int answered = static_cast<int>(rowCount_) - answeredNothing();
    return std::max(std::min(3, answered), (answered + 2) / 3);
}

// Looks at every verb without the minimum of studentsToRank(), so it can be true while
// hardestVerbs() returns nothing.
bool ClassReport::someoneNeededMore(Question question) const {
    for (int w = 1; w <= static_cast<int>(verbs_.size()); ++w) {
        if (tally(w, question).neededMore() > 0) return true;
    }
    return false;
}

std::vector<int> ClassReport::hardestVerbs(Question question, std::size_t limit) const {
    std::vector<int> words;
    // Fetched once before the loop, since it may walk all the rows when no summaries are stored.
    const int needed = studentsToRank();
    for (int w = 1; w <= static_cast<int>(verbs_.size()); ++w) {
        const QuestionTally& t = tally(w, question);
        if (t.neededMore() > 0 && t.students >= needed) words.push_back(w);
    }
    // By share, then by how many students, then by how many tries.
    std::stable_sort(words.begin(), words.end(), [&](int a, int b) {
        const QuestionTally& x = tally(a, question);
        const QuestionTally& y = tally(b, question);
        // Shares compared without division: 2 of 5 against 3 of 8 is 2 * 8 = 16 > 3 * 5 = 15, so 2
        // of 5 ranks first.
        const long long left = static_cast<long long>(x.neededMore()) * y.students;
        const long long right = static_cast<long long>(y.neededMore()) * x.students;
        if (left != right) return left > right;
        if (x.neededMore() != y.neededMore()) return x.neededMore() > y.neededMore();
        // Tries beyond each student's first. Verbs still equal here keep their list order, thanks
        // to the stable sort.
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
    // Most students first, then in the order of the bytes.
    std::sort(forms.begin(), forms.end(), [](const WrongForm& a, const WrongForm& b) {
        // A form occurs once per verb, so the comparison by bytes settles every tie and the order
        // is the same on each run.
        return a.students != b.students ? a.students > b.students : a.form < b.form;
    });
    if (forms.size() > limit) forms.resize(limit);
    return forms;
}

// Whatever stays below the limit remains in `out`, so the caller has to write the remainder itself
// at the end.
void writeWhenLarge(std::string& out, const ReportWriter& write) {
    if (out.size() < kLargeWrite) return;
    write(out);
    out.clear();
}

std::string wholeOutput(void (*render)(const ClassReport&, const ReportWriter&),
                        const ClassReport& report) {
    std::string text;
    // Each piece is copied at once, because the renderer may clear its buffer right after the
    // call, as writeWhenLarge() does.
    render(report, [&text](std::string_view piece) { text += piece; });
    return text;
}

int percentOf(int part, int whole) {
    // Rounds down, so 2 of 3 is 66 and 199 of 200 is 99: a part smaller than the whole never shows
    // as 100. An empty whole gives 0.
    return whole <= 0 ? 0 : static_cast<int>(static_cast<long long>(part) * 100 / whole);
}

std::string percentText(int percent) {
    // TRANSLATORS: a share in percent, as "{1}%" or "%{1}".
    return fill(trc("percent", "{1}%"), {std::to_string(percent)});
}

const std::string& RowTexts::date(std::string_view date) {
    auto known = dates_.find(date);
    if (known != dates_.end()) return known->second;
    // A class saves on a few hundred days; odd files do not make it grow.
    if (dates_.size() >= 4096) dates_.clear();
    return dates_.emplace(std::string(date), localDate(date)).first->second;
}

const std::string& RowTexts::percent(int percent) {
    auto known = percents_.find(percent);
    if (known == percents_.end()) known = percents_.emplace(percent, percentText(percent)).first;
    return known->second;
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

// Makes a file name fit to show as UTF-8. Bytes that do not decode appear as the replacement
// character, hidden or direction-changing characters as their code, and control characters as
// visible symbols.
std::string fileNameText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const pc::Utf8Char c = pc::decodeUtf8(name, at);
        char32_t shown = c.valid ? c.codePoint : pc::kReplacementCharacter;
        at += c.length;
        if (hidesOrTurnsText(shown)) {
            char code[16];
            // U+202E becomes the eight characters "[U+202E]", which cannot reorder the text around
            // them.
            std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(shown));
            out += code;
            continue;
        }
        // The control pictures from U+2400 follow the order of the control codes, so a tab (9)
        // shows as U+2409. Delete (127) lies outside that row and has its own picture at U+2421.
        if (shown < 32) shown = U'\u2400' + shown;
        if (shown == 127) shown = U'\u2421';
        pc::appendUtf8(out, shown);
    }
    return out;
}

std::string verbsToPractiseText(const StudentRow& student) {
    std::string text;
    for (const VerbToPractise& v : student.toPractise()) {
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
    // Reached only with a value that is none of the three questions.
    return "";
}

}  // namespace zafirek
