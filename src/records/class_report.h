// The class report: one row per student from the score files of a class,
// and per verb and question how the class did, for the text, CSV and HTML
// renderings.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "records/score_reader.h"

namespace zafirek {

// First tries at one kind of question.
struct FirstTries {
    int right = 0;
    int answered = 0;
};

// A verb a student got wrong at the first try of at least one question.
struct VerbToPractise {
    int wordNumber = 0;
    std::array<bool, 3> wrongAtFirst{};  // by `Question`
};

struct StudentRow {
    std::string source;  // the file as the teacher named it
    std::string loginName;
    std::string section;
    std::string date;
    std::string time;
    int saves = 0;
    int verbsCompleted = 0;
    int questionReached = 0;
    bool stopped = false;
    long long score = 0;
    int firstTryRight = 0;                   // questions right at the first try
    int questionsAnswered = 0;               // questions with at least one judged answer
    std::array<FirstTries, 3> byQuestion{};  // by `Question`
    std::vector<VerbToPractise> toPractise;
    // Stopped before any answer was judged: left out of the averages.
    bool answeredNothing() const { return questionsAnswered == 0; }
    // The file itself, kept only for the per-student detail: a few kilobytes
    // a student instead of the parsed verbs, read again when the page is made.
    std::string fileBytes;
    std::vector<VerbEntry> detail() const;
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

struct VerbTally {
    std::array<QuestionTally, 3> questions{};  // by `Question`
    std::map<std::string, int> wrongForms;     // wrong typed form -> students who typed it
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

class ClassReport {
public:
    explicit ClassReport(bool keepDetail = false);

    // `bytes`: the file `record` was read from. A lesson nobody logged in to
    // goes to the empty lessons, not the rows.
    void add(std::string source, const ScoreFileRecord& record, std::string_view bytes);
    void skip(std::string source, std::string reason);
    // A file of a lesson stopped before anyone logged in ("!.ZF2").
    void addEmptyLesson(std::string source);
    // Sorts the rows by section, then name, then file.
    void finish();

    const std::vector<StudentRow>& students() const { return students_; }
    const std::vector<SkippedFile>& skipped() const { return skipped_; }
    const std::vector<std::string>& emptyLessons() const { return emptyLessons_; }
    bool keepsDetail() const { return keepDetail_; }
    // Sections in the order of the rows, then the whole class.
    std::vector<GroupSummary> sectionSummaries() const;
    GroupSummary classSummary() const;
    // Rows stopped before any answer: left out of the averages.
    int answeredNothing() const;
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
    bool keepDetail_ = false;
    std::vector<StudentRow> students_;
    std::vector<SkippedFile> skipped_;
    std::vector<std::string> emptyLessons_;
    std::vector<VerbTally> verbs_;
};

// Shares as whole percent, rounded down so that 100% means all.
int percentOf(int part, int whole);
// "66%" as the teacher's language writes it.
std::string percentText(int percent);
// In the teacher's language, as the rest of the report.
std::string_view questionName(Question question);
// A file name as the system gave it (UTF-8), printable: a byte that is no
// UTF-8 becomes U+FFFD, a C0 control character its visible picture, and a
// C1 control or a character that turns or hides text (bidirectional marks
// and overrides, zero-width characters, line separators) "[U+202E]".
std::string fileNameText(std::string_view name);
// "WRAP, ARRIVE": the base forms of a student's verbs to practise.
std::string verbsToPractiseText(const StudentRow& student);

std::string renderText(const ClassReport& report);
std::string renderStudentsCsv(const ClassReport& report);
std::string renderVerbsCsv(const ClassReport& report);
// One row per student and verb begun: every pick and typed answer.
void renderAnswersCsv(const ClassReport& report,
                      const std::function<void(std::string_view)>& write);
std::string renderSectionsCsv(const ClassReport& report);
// The page in pieces, in order, so that a large class need not be held twice.
void renderHtml(const ClassReport& report, const std::function<void(std::string_view)>& write);
std::string renderHtml(const ClassReport& report);

}  // namespace zafirek
