// The class report: one row per student from the score files of a class,
// and per verb and question how the class did, for the text, CSV and HTML
// renderings.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "records/score_format.h"
#include "report/score_reader.h"

namespace zafirek {

// First tries at one kind of question.
struct FirstTries {
    int right = 0;
    int answered = 0;
};

// A verb a student got wrong at the first try of at least one question.
struct VerbToPractise {
    std::uint8_t wordNumber = 0;         // small: a row of a large class holds many
    std::array<bool, 3> wrongAtFirst{};  // by `Question`
};

struct StudentRow {
    // The file as the teacher named it: its folder, kept once by the report
    // for all of its files, and its name.
    std::uint32_t folder = 0;
    std::string fileName;
    std::string loginName;
    std::string section;
    // MM-DD-YYYY and HH:MM:SS in place: no string of their own in each row.
    std::array<char, 10> dateChars{};
    std::array<char, 8> timeChars{};
    std::string_view date() const { return {dateChars.data(), dateChars.size()}; }
    std::string_view time() const { return {timeChars.data(), timeChars.size()}; }
    int saves = 0;
    int verbsCompleted = 0;
    int questionReached = 0;
    bool stopped = false;
    long long score = 0;
    int firstTryRight = 0;                   // questions right at the first try
    int questionsAnswered = 0;               // questions with at least one judged answer
    std::array<FirstTries, 3> byQuestion{};  // by `Question`
    // Whether word w's question q was not right at the first try, at
    // 3 * (w - 1) + q: in the row itself, as a large class has many rows.
    std::bitset<3 * score_format::kLogLines> wrongAtFirst;
    // The verbs with a question not right at the first try, word 1 onward.
    std::vector<VerbToPractise> toPractise() const;
    // Stopped before any answer was judged: left out of the averages.
    bool answeredNothing() const { return questionsAnswered == 0; }
    // Where the student's verbs are packed in the report's detail store.
    std::uint64_t detailAt = 0;
    std::uint32_t detailSize = 0;
};

// Where each student's verbs wait, packed (a few hundred bytes), until the
// outputs that show them verb by verb are written: the rows stay small
// however many files a class has.
class DetailStore {
public:
    virtual ~DetailStore() = default;
    // Keeps `bytes` after those kept before; returns where they start.
    virtual std::uint64_t keep(std::string_view bytes) = 0;
    // The `size` bytes kept at `at`, into `out`.
    virtual void fetch(std::uint64_t at, std::size_t size, std::string& out) const = 0;
};

class MemoryDetailStore final : public DetailStore {
public:
    std::uint64_t keep(std::string_view bytes) override;
    void fetch(std::uint64_t at, std::size_t size, std::string& out) const override;

private:
    std::string bytes_;
};

// A run of rows, packed in sorted order, in the report's scratch store.
struct RowRun {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
};

class ClassReport;
class RowMerge;

// The students' rows in the report's order: from memory, or merged from the
// runs a large class put in the scratch store. Each walk reads them afresh.
class StudentRows {
public:
    class Iterator {
    public:
        using value_type = StudentRow;
        using difference_type = std::ptrdiff_t;
        const StudentRow& operator*() const { return *row_; }
        const StudentRow* operator->() const { return row_; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return row_ == nullptr; }

    private:
        friend class StudentRows;
        const StudentRow* row_ = nullptr;
        const StudentRow* end_ = nullptr;  // of the rows in memory
        std::shared_ptr<RowMerge> merge_;
    };

    explicit StudentRows(const ClassReport& report) : report_(report) {}
    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The row at `index` of the order; walks the runs to it when they hold it.
    StudentRow operator[](std::size_t index) const;

private:
    const ClassReport& report_;
};

struct SkippedFile {
    std::string source;
    std::string reason;
};

struct QuestionTally {
    int students = 0;       // students who answered it at least once
    int firstTryRight = 0;  // of them, right at the first try
    int tries = 0;          // judged answers of all of them
    int neededMore() const { return students - firstTryRight; }
};

// Hashes a form as a string or a view of one, so that a form typed is
// looked up without a string made of it.
struct FormHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view form) const {
        return std::hash<std::string_view>{}(form);
    }
};

struct VerbTally {
    std::array<QuestionTally, 3> questions{};  // by `Question`
    // Wrong typed form -> students; hashed, as a large class looks one up
    // for every wrong answer of every file.
    std::unordered_map<std::string, int, FormHash, std::equal_to<>> wrongForms;
};

// Averages of a section, or of the whole class.
struct GroupSummary {
    std::string section;  // empty for the whole class
    int students = 0;
    int answered = 0;  // students who answered at least one question
    long long scoreTotal = 0;
    long long verbsCompletedTotal = 0;
    FirstTries firstTries;                   // every question of them
    std::array<FirstTries, 3> byQuestion{};  // by `Question`
    double averageScore() const;             // of the students who answered
    double averageVerbsCompleted() const;
    // The kind of question with the smallest share right at the first try;
    // false when nobody answered anything.
    bool hardestQuestion(Question& question) const;
};

struct WrongForm {
    std::string form;
    int students = 0;
};

// What one file adds to the report, worked out from its record alone, so
// that the thread that read the file can do it.
struct FileTally {
    StudentRow row;  // all but where the file is and its detail
    struct Verb {
        int wordNumber = 0;
        std::array<int, 3> tries{};   // judged answers, by `Question`
        std::array<bool, 3> first{};  // right at the first try
    };
    std::vector<Verb> verbs;
    // Each wrong form a verb was typed in, once: views into the record.
    std::vector<std::pair<int, std::string_view>> wrongForms;
};
void tallyFile(const ScoreFileRecord& record, FileTally& file);
// The tallies of a class with no file yet, index 0 for word 1.
std::vector<VerbTally> noVerbTallies();
// Adds a file's answers to `verbs` (noVerbTallies(), or none yet): a
// class's files may be tallied a part at a time, on the threads that read
// them, and the parts added up in any order.
void tallyVerbs(const FileTally& file, std::vector<VerbTally>& verbs);

class ClassReport {
public:
    // With `keepDetail`, every student's verbs are kept in memory for the
    // outputs that show them; with a store, there.
    explicit ClassReport(bool keepDetail = false);
    explicit ClassReport(DetailStore& details) : ClassReport(details, true) {}
    // The rows of a large class go to `scratch` in sorted runs, and with
    // `keepDetail` every student's verbs too.
    ClassReport(DetailStore& scratch, bool keepDetail);

    // A lesson nobody logged in to goes to the empty lessons, not the rows.
    void add(std::string source, const ScoreFileRecord& record);
    // The same with the file tallied (tallyFile) and its verbs packed
    // (packVerbs, when keepsVerbs()) already, as a reader on another thread
    // does; `file`'s forms still in their record. With `verbsTallied`, its
    // answers are in tallies given to addVerbTallies.
    void add(std::string source, bool loggedIn, const FileTally& file, std::string_view packedVerbs,
             bool verbsTallied = false);
    // Answers tallied apart (tallyVerbs), of files added with `verbsTallied`.
    void addVerbTallies(const std::vector<VerbTally>& verbs);
    bool keepsVerbs() const { return details_ != nullptr; }
    void skip(std::string source, std::string reason);
    // A file of a lesson stopped before anyone logged in ("!.ZF2").
    void addEmptyLesson(std::string source);
    // Sorts the rows by section, then name, then file.
    void finish();

    StudentRows students() const { return StudentRows(*this); }
    const std::vector<SkippedFile>& skipped() const { return skipped_; }
    const std::vector<std::string>& emptyLessons() const { return emptyLessons_; }
    // The student's file as the teacher named it.
    std::string source(const StudentRow& student) const;
    // The student's verbs, picks and typed answers; none when no detail is kept.
    std::vector<VerbEntry> detail(const StudentRow& student) const;
    // The same into `verbs`, reusing its storage from student to student.
    void detail(const StudentRow& student, std::vector<VerbEntry>& verbs) const;
    // Room for this many more rows, when the number of files is known.
    void reserve(std::size_t more) {
        students_.reserve(std::min(students_.size() + more, kRowsInMemory));
    }
    // Rows held in memory before a run of them goes to the scratch store.
    static constexpr std::size_t kRowsInMemory = 16384;
    // Sections in the order of the rows, then the whole class.
    std::vector<GroupSummary> sectionSummaries() const;
    GroupSummary classSummary() const;
    // Rows stopped before any answer: left out of the averages.
    int answeredNothing() const;
    // Rows of lessons that went to the end, not stopped with F10.
    int lessonsFinished() const;
    // Index 0 is word 1.
    const std::vector<VerbTally>& verbs() const { return verbs_; }
    const QuestionTally& tally(int wordNumber, Question question) const {
        return verbs_[wordNumber - 1].questions[static_cast<int>(question)];
    }

    // Word numbers of the verbs most students needed more than one try for,
    // hardest first; only verbs someone needed more than one try for, and
    // only where studentsToRank() answered the question: one student of one
    // is no ranking.
    std::vector<int> hardestVerbs(Question question, std::size_t limit) const;
    // A third of the students who answered anything, and at least 3 (all of
    // a class of fewer).
    int studentsToRank() const;
    // Whether any student needed more than one try at `question` of any verb.
    bool someoneNeededMore(Question question) const;
    std::vector<WrongForm> commonWrongForms(int wordNumber, std::size_t limit) const;

private:
    friend class StudentRows;
    // The rows in memory sorted; with a scratch store, then out as a run.
    void sortRows();
    void spillRows();
    // What the walks over all rows give, made in one walk.
    struct Summaries {
        std::vector<GroupSummary> sections;
        GroupSummary whole;
        int answeredNothing = 0;
        int finished = 0;
        void add(const StudentRow& s);
    };
    Summaries summarize() const;

    std::unique_ptr<MemoryDetailStore> ownDetails_;
    DetailStore* details_ = nullptr;  // where the verbs go, when they are kept
    DetailStore* scratch_ = nullptr;  // where runs of rows go, when there is one
    std::vector<RowRun> runs_;
    std::size_t rowCount_ = 0;
    std::string packedRows_;            // a run on its way to the store
    std::string packed_;                // one student's verbs on their way to the store
    FileTally tally_;                   // one student's file on its way to the rows
    std::vector<std::string> folders_;  // of the rows' files, each once
    std::map<std::string, std::uint32_t, std::less<>> folderIndex_;
    std::uint32_t lastFolder_ = 0;
    std::vector<StudentRow> students_;
    std::vector<SkippedFile> skipped_;
    std::vector<std::string> emptyLessons_;
    std::vector<VerbTally> verbs_;
    std::optional<Summaries> summaries_;  // from finish() until a row is added
};

// Shares as whole percent, rounded down so that 100% means all.
int percentOf(int part, int whole);
// "66%" as the teacher's language writes it.
std::string percentText(int percent);
// localDate and percentText for many rows: each text looked up in the
// language once for each thread that writes rows, then remembered.
class RowTexts {
public:
    const std::string& date(std::string_view date);
    const std::string& percent(int percent);

private:
    std::unordered_map<std::string, std::string, FormHash, std::equal_to<>> dates_;
    std::unordered_map<int, std::string> percents_;
};
// In the teacher's language, as the rest of the report.
std::string_view questionName(Question question);
// A file name as the system gave it (UTF-8), printable: a byte that is no
// UTF-8 becomes U+FFFD, a C0 control character its visible picture, and a
// C1 control or a character that turns or hides text (bidirectional marks
// and overrides, zero-width characters, line separators) "[U+202E]".
std::string fileNameText(std::string_view name);
// "WRAP, ARRIVE": the base forms of a student's verbs to practise.
std::string verbsToPractiseText(const StudentRow& student);

using ReportWriter = std::function<void(std::string_view)>;
// Hands `out` to `write` once it is large, so that an output of a large
// class is never held whole.
void writeWhenLarge(std::string& out, const ReportWriter& write);
inline constexpr std::size_t kLargeWrite = 256 * 1024;
// An output made in pieces, as one string.
std::string wholeOutput(void (*render)(const ClassReport&, const ReportWriter&),
                        const ClassReport& report);

std::string renderText(const ClassReport& report);
void renderText(const ClassReport& report, const ReportWriter& write);
std::string renderStudentsCsv(const ClassReport& report);
void renderStudentsCsv(const ClassReport& report, const ReportWriter& write);
std::string renderVerbsCsv(const ClassReport& report);
// One row per student and verb begun: every pick and typed answer.
void renderAnswersCsv(const ClassReport& report,
                      const std::function<void(std::string_view)>& write);
std::string renderSectionsCsv(const ClassReport& report);
// The page in pieces, in order, so that a large class need not be held twice.
void renderHtml(const ClassReport& report, const std::function<void(std::string_view)>& write);
std::string renderHtml(const ClassReport& report);

}  // namespace zafirek
