// Reading a score file back: the header, every save's score entry, and per
// verb the picks and typed answers, or the reason the bytes are no score file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zafirek {

// Anything larger is no score file: 100 full log lines stay far below it.
inline constexpr std::size_t kMaxScoreFileBytes = 1024 * 1024;

enum class Verdict { Right, Wrong, Unjudged };  // Unjudged: F10 came before the verdict

struct Pick {
    int option = 0;  // 1-4, the option under the cursor
    Verdict verdict = Verdict::Unjudged;
    bool operator==(const Pick&) const = default;
};

struct VerbEntry {
    int wordNumber = 0;
    std::vector<Pick> spelling;
    std::vector<Pick> pronunciation;
    // What the log holds after the second "RIGHT//", byte for byte.
    std::string typedText;
    // `typedText` cut into attempts: every blank ends one, except that a
    // wrong attempt is never the right answer (the program would have taken
    // it), so such a piece keeps its blank and the next piece, or the last
    // one joins the piece before it.
    std::vector<std::string> attempts;
    // All three questions answered right: the typed text ends with the answer
    // as an attempt of its own.
    bool complete = false;
};

struct SavedScore {
    std::string loginName;
    long long score = 0;
};

struct ScoreFileRecord {
    std::string fileName;   // as line 1 holds it, the letters as typed
    std::string date;       // MM-DD-YYYY of the last save
    std::string time;       // HH:MM:SS
    std::string loginName;  // empty: F10 came before anyone logged in ("!.ZF2")
    std::string section;
    std::vector<SavedScore> saves;  // one per save of the run, oldest first
    std::vector<VerbEntry> verbs;   // the verbs begun, word 1 onward

    bool loggedIn() const { return !loginName.empty(); }
    long long score() const { return saves.empty() ? 0 : saves.back().score; }
    int verbsCompleted() const;
    // The question the stop screen showed: the last verb begun (0 for none),
    // or one past the last verb when all were done.
    int questionReached() const;
    bool stopped() const;  // ended by F10 before the last verb was done
};

struct ScoreFileReading {
    bool ok = false;
    ScoreFileRecord record;
    std::string reason;  // why the bytes are no score file, when !ok
};

// The bytes of one file; never throws on any input.
ScoreFileReading readScoreFile(std::string_view bytes);
// The same into `reading`, reusing its storage: a reader of many files then
// allocates little for each.
void readScoreFile(std::string_view bytes, ScoreFileReading& reading);

// The verbs of the built-in list, as the reader checks a log against them.
struct ListedVerb {
    std::string base;
    std::string answer;
    int spellingCode = 0;
    int pronunciationCode = 0;
    int altPronunciationCode = 0;
};
const std::vector<ListedVerb>& listedVerbs();  // index 0 is word 1

// First-try verdicts: whether the first judged answer of a question was right;
// false when the question was never answered.
enum class Question { Spelling, Pronunciation, Typed };
inline constexpr Question kQuestions[] = {Question::Spelling, Question::Pronunciation,
                                          Question::Typed};
bool attempted(const VerbEntry& verb, Question question);
bool rightAtFirstTry(const VerbEntry& verb, Question question);
int judgedTries(const VerbEntry& verb, Question question);

}  // namespace zafirek
