// The score file: a header line, a legend line and the 100 log lines, each
// ending in CR LF, items of the first two lines in 14-column zones.
#include "records/score_file.h"

#include <string_view>

#include "lesson/login.h"
#include "records/score_format.h"

namespace zafirek {
namespace {

constexpr std::string_view kSavingMessage = "SAVING SCORES ...";
// The lesson keeps as many log lines as the file holds.
static_assert(score_format::kLogLines == kWordLogLines);

// The file as it is built in memory before the one write that puts it on disk.
class ScoreFileText {
public:
    void write(std::string_view text) {
        bytes_ += text;
        columnCount_ += text.size();
    }
    void nextZone() { write(std::string(score_format::zoneBlanks(columnCount_), ' ')); }
    void endLine() {
        bytes_ += score_format::kLineEnd;
        columnCount_ = 0;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    size_t columnCount_ = 0;
};

std::string diskFileName(const LessonState& state) {
    const Player& first = state.roster[1];
    return score_format::diskFileName(first.section, first.loginName);
}

// The two header accumulators as one save leaves them.
struct HeaderEntries {
    std::string namesAndSections;
    std::string overallScores;
};

std::string fileBytes(const LessonState& state, const HeaderEntries& header, std::string_view date,
                      std::string_view time) {
    ScoreFileText file;
    file.write(scoreFileName(state));
    file.nextZone();
    file.write(date);
    file.nextZone();
    file.write(time);
    file.nextZone();
    file.write(header.namesAndSections);
    file.nextZone();
    file.write(header.overallScores);
    file.endLine();

    file.write(score_format::legendLine(state.spellingLegend, state.numberLegend,
                                        state.pronunciationLegend));
    file.endLine();

    for (int w = 1; w <= score_format::kLogLines; ++w) {
        file.write(state.wordLog[w]);
        file.endLine();
    }
    return file.bytes();
}

// What the file holds apart from the clock, with the scores besides: equal
// values mean a new save would tell the teacher nothing new.
std::string recordedContent(const LessonState& state) {
    std::string content = fileBytes(state, {state.namesAndSections, state.overallScores}, "", "");
    for (int k = 1; k <= state.playerCount; ++k) {
        content += '\0' + numberText(state.roster[k].score);
    }
    return content;
}

void appendNameAndSection(HeaderEntries& header, const Player& player) {
    header.namesAndSections += player.loginName + player.section;
}

void appendOverallScore(HeaderEntries& header, const Player& player) {
    header.overallScores += std::string(score_format::kScoreMarker) + player.loginName +
                            std::string(score_format::kScoreSeparator) + numberText(player.score);
}

void appendPlayerEntries(HeaderEntries& header, const LessonState& state, Console& console, int k) {
    const Player& player = state.roster[k];
    console.stepBoundary();
    appendNameAndSection(header, player);
    console.stepBoundary();
    appendOverallScore(header, player);
}

// Builds the file and puts it on disk in one platform call. No key is read
// inside, so an F10 is acted on before the first change or after the rename.
// The lesson takes the new header entries only once the file is written, so
// that the header counts the saves that reached the disk. Returns 0 or the
// program's error number.
int writeScoreFile(LessonState& state, const HeaderEntries& header, Console& console) {
    const std::string date = console.dateText();
    const std::string time = console.timeText();
    const std::string bytes = fileBytes(state, header, date, time);
    if (const int osError = console.saveFile(diskFileName(state), bytes); osError != 0) {
        // What is on disk no longer tells what the lesson holds.
        state.contentOfLastSave.clear();
        return errorNumberFor(osError);
    }
    state.namesAndSections = header.namesAndSections;
    state.overallScores = header.overallScores;
    state.contentOfLastSave = recordedContent(state);
    return 0;
}

}  // namespace

std::string scoreFileName(const LessonState& state) {
    const Player& first = state.roster[1];
    return score_format::fileName(first.section, first.loginName);
}

void saveScores(LessonState& state, Console& console) {
    const int count = state.playerCount;
    HeaderEntries header{state.namesAndSections, state.overallScores};
    for (int k = 1; k <= count; ++k) {
        console.writeText(kSavingMessage);
        console.newline();
        appendPlayerEntries(header, state, console, k);
    }
    const int errorNumber = writeScoreFile(state, header, console);
    if (errorNumber == 0) return;

    // A full or write-protected disk must not end the lesson: the earlier file
    // is untouched, the teacher reads the report and may try "4" again.
    console.newline();
    console.writeText(errorReportText(errorNumber, static_cast<int>(FailSite::SaveScores)));
    console.flush();
    console.waitAnyKey();
}

void saveBeforeClosing(LessonState& state, Console& console) {
    if (state.playerCount < 1 || state.roster[1].loginName.empty()) return;
    if (recordedContent(state) == state.contentOfLastSave) return;
    // The window is going away: a pending F10 no longer matters, nothing is
    // written on the screen and no key is waited for.
    console.resetAbortKey();
    HeaderEntries header{state.namesAndSections, state.overallScores};
    for (int k = 1; k <= state.playerCount; ++k) appendPlayerEntries(header, state, console, k);
    if (const int errorNumber = writeScoreFile(state, header, console); errorNumber != 0) {
        console.fatalError(errorNumber, FailSite::SaveScores);
    }
}

bool unsavedAnswers(const LessonState& state) {
    return loginDone(state) && recordedContent(state) != state.contentOfLastSave;
}

bool lessonSoFar(LessonState& state, const LocalTime& now, std::string& name, std::string& bytes) {
    if (!unsavedAnswers(state)) return false;
    std::string content = recordedContent(state);
    if (content == state.contentOfLastKeep) return false;
    // The header as a close would leave it; the lesson's own accumulators stay,
    // so that its next save adds its entries once.
    HeaderEntries header{state.namesAndSections, state.overallScores};
    for (int k = 1; k <= state.playerCount; ++k) {
        appendNameAndSection(header, state.roster[k]);
        appendOverallScore(header, state.roster[k]);
    }
    name = diskFileName(state);
    bytes = fileBytes(state, header, dateText(now), timeText(now));
    state.contentOfLastKeep = std::move(content);
    return true;
}

}  // namespace zafirek
