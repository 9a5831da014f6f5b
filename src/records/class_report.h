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
    int firstTryRight = 0;      // questions right at the first try
    int questionsAnswered = 0;  // questions with at least one judged answer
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

struct WrongForm {
    std::string form;
    int students = 0;
};

class ClassReport {
public:
    explicit ClassReport(bool keepDetail = false);

    // `bytes`: the file `record` was read from.
    void add(std::string source, const ScoreFileRecord& record, std::string_view bytes);
    void skip(std::string source, std::string reason);
    // Sorts the rows by section, then name, then file.
    void finish();

    const std::vector<StudentRow>& students() const { return students_; }
    const std::vector<SkippedFile>& skipped() const { return skipped_; }
    // Index 0 is word 1.
    const std::vector<VerbTally>& verbs() const { return verbs_; }
    const QuestionTally& tally(int wordNumber, Question question) const {
        return verbs_[wordNumber - 1].questions[static_cast<int>(question)];
    }

    // Word numbers of the verbs most students needed more than one try for,
    // hardest first; only verbs someone needed more than one try for.
    std::vector<int> hardestVerbs(Question question, std::size_t limit) const;
    std::vector<WrongForm> commonWrongForms(int wordNumber, std::size_t limit) const;

private:
    bool keepDetail_ = false;
    std::vector<StudentRow> students_;
    std::vector<SkippedFile> skipped_;
    std::vector<VerbTally> verbs_;
};

// Shares as whole percent, rounded down so that 100% means all.
int percentOf(int part, int whole);
std::string_view questionName(Question question);
// A file name as the system gave it (UTF-8), printable: a byte that is no
// UTF-8 becomes U+FFFD, a control character its visible picture.
std::string fileNameText(std::string_view name);

std::string renderText(const ClassReport& report);
std::string renderStudentsCsv(const ClassReport& report);
std::string renderVerbsCsv(const ClassReport& report);
// The page in pieces, in order, so that a large class need not be held twice.
void renderHtml(const ClassReport& report, const std::function<void(std::string_view)>& write);
std::string renderHtml(const ClassReport& report);

}  // namespace zafirek
