// Score files read back: files the real program wrote from scripted lessons
// come back as exactly the picks, answers and scores played, and every kind
// of broken file is refused with its own reason.
#include "report/score_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson_player.h"
#include "turkish_catalogue.h"

namespace zafirek {

void PrintTo(const Pick& p, std::ostream* os) {
    *os << p.option
        << (p.verdict == Verdict::Right   ? "R"
            : p.verdict == Verdict::Wrong ? "W"
                                          : "?");
}

namespace {

using test::LessonPlayer;

// What a verb's questions saw: picks with verdicts, typed attempts.
struct Played {
    std::vector<Pick> spelling;
    std::vector<Pick> pronunciation;
    std::vector<std::string> attempts;
    bool complete = false;
};

// The picks a player with these wrong picks makes, up to the right one.
std::vector<Pick> picksPlayed(const std::vector<int>& tried, int code, int alt = 0) {
    std::vector<Pick> picks;
    for (const int option : tried) {
        const bool right = option == code || (alt != 0 && option == alt);
        picks.push_back({option, right ? Verdict::Right : Verdict::Wrong});
        if (right) return picks;
    }
    picks.push_back({code, Verdict::Right});
    return picks;
}

// The whole verb as the player played it to the end.
Played playedVerb(const LessonPlayer& p, int w,
                  const std::map<int, std::vector<std::string>>& typed) {
    const ListedVerb& verb = listedVerbs()[w - 1];
    const auto list = [](const auto& map, int key) {
        const auto it = map.find(key);
        return it == map.end() ? std::decay_t<decltype(it->second)>{} : it->second;
    };
    Played played;
    played.spelling = picksPlayed(list(p.wrongSpelling, w), verb.spellingCode);
    played.pronunciation = picksPlayed(list(p.wrongPronunciation, w), verb.pronunciationCode,
                                       verb.altPronunciationCode);
    played.attempts = list(typed, w);
    played.attempts.push_back(verb.answer);
    played.complete = true;
    return played;
}

void expectVerb(const Played& played, const VerbEntry& read, int w) {
    SCOPED_TRACE("word " + std::to_string(w));
    EXPECT_EQ(w, read.wordNumber);
    EXPECT_EQ(played.spelling, read.spelling);
    EXPECT_EQ(played.pronunciation, read.pronunciation);
    EXPECT_EQ(played.attempts, read.attempts);
    EXPECT_EQ(played.complete, read.complete);
}

ScoreFileRecord readBack(const LessonPlayer& p) {
    const std::vector<std::string> names = p.scripted.fileNames();
    EXPECT_EQ(1u, names.size());
    if (names.empty()) return {};
    const ScoreFileReading reading = readScoreFile(p.scripted.fileBytes(names.front()));
    EXPECT_TRUE(reading.ok) << reading.reason;
    return reading.record;
}

TEST(ScoreReader, WholeLessonWithEveryKindOfPickComesBackAsPlayed) {
    LessonPlayer p;
    p.loginName =
        "AY\x9E"
        "E\x98";  // AYŞEİ in code page 857
    p.section = "OPA";
    p.wrongSpelling[1] = {1, 2, 3};       // WRAP: 4 is right
    p.wrongSpelling[4] = {2, 3, 4};       // WAIT: 1 is right
    p.wrongPronunciation[1] = {1, 3, 4};  // WRAP: 2 is right
    p.wrongPronunciation[4] = {4, 1, 2};  // WAIT: 3 is right
    p.wrongPronunciation[5] = {2};        // KEEP: 2 is the second right one
    p.wrongAnswers[1] = {"WRAPED", "wrapped", ""};
    p.wrongAnswers[5] = {"KEP\x9E"};
    p.wrongAnswers[51] = {"TAUGHTED", "TAUGHT "};  // a blank typed after the right word
    const std::map<int, std::vector<std::string>> typed = p.wrongAnswers;
    p.menuEntries = {"4", "4"};  // the teacher saves twice more
    EXPECT_TRUE(p.play());
    ASSERT_EQ(3, p.menusSeen());

    const ScoreFileRecord record = readBack(p);
    EXPECT_EQ(
        "!AAY\x9E"
        "E\x98.ZF2",
        record.fileName);
    EXPECT_EQ(
        "AY\x9E"
        "E\x98",
        record.loginName);
    EXPECT_EQ("OPA", record.section);
    EXPECT_EQ("03-15-1996", record.date);
    EXPECT_EQ("10:42:07", record.time);
    ASSERT_EQ(3u, record.saves.size());
    for (const SavedScore& save : record.saves) EXPECT_EQ(p.state.roster[1].score, save.score);
    EXPECT_EQ(p.state.roster[1].score, record.score());
    ASSERT_EQ(73u, record.verbs.size());
    for (int w = 1; w <= 73; ++w) expectVerb(playedVerb(p, w, typed), record.verbs[w - 1], w);
    EXPECT_EQ(73, record.verbsCompleted());
    EXPECT_EQ(74, record.questionReached());  // as the stop screen shows it
    EXPECT_FALSE(record.stopped());
    EXPECT_FALSE(rightAtFirstTry(record.verbs[0], Question::Spelling));
    EXPECT_TRUE(rightAtFirstTry(record.verbs[1], Question::Typed));
    EXPECT_TRUE(rightAtFirstTry(record.verbs[4], Question::Pronunciation));  // the second right one
    EXPECT_EQ(4, judgedTries(record.verbs[0], Question::Typed));
}

struct StopCase {
    const char* name;
    std::function<bool(const LessonPlayer&)> when;
    int verbsBegun;
    Played last;  // the verb the lesson stopped in (or the last one done)
};

TEST(ScoreReader, LessonsStoppedWithF10ComeBackWhereTheyStopped) {
    const std::vector<Pick> wrapPronunciation{{2, Verdict::Right}};
    const StopCase cases[] = {
        {"at the start of word 3",
         [](const LessonPlayer& q) { return q.state.wordLog[3] == " 3. "; },
         3,
         {}},
        {"while the right spelling pick of word 5 rises",
         [](const LessonPlayer& q) { return q.state.wordLog[5] == " 5.  4 "; },
         5,
         {{{4, Verdict::Unjudged}}, {}, {}, false}},
        {"while a wrong pronunciation pick of word 2 flashes",
         [](const LessonPlayer& q) { return q.state.wordLog[2].ends_with(" 3 WRONG//"); },
         2,
         {{{2, Verdict::Right}}, {{3, Verdict::Wrong}}, {}, false}},
        {"on the hint after two wrong answers to word 3",
         [](const LessonPlayer& q) {
             return q.state.wordLog[3].ends_with("PLANNNED ") &&
                    q.rowStartsWith(21, "PRESS ANY KEY");
         },
         3,
         {{{4, Verdict::Right}}, {{1, Verdict::Right}}, {"PLANED", "PLANNNED"}, false}},
        {"on the score board of word 2",
         [](const LessonPlayer& q) {
             return q.state.wordNumber == 2 && q.rowStartsWith(19, "  PRESS ANY KEY TO CONTINUE.");
         },
         2,
         {{{2, Verdict::Right}}, {{3, Verdict::Wrong}, {1, Verdict::Right}}, {"ARRIVED"}, true}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        LessonPlayer p;
        p.wrongPronunciation[2] = {3};
        p.wrongAnswers[3] = {"PLANED", "PLANNNED"};
        p.pressF10When = c.when;
        EXPECT_TRUE(p.play());
        const ScoreFileRecord record = readBack(p);
        ASSERT_EQ(static_cast<std::size_t>(c.verbsBegun), record.verbs.size());
        expectVerb({{{4, Verdict::Right}}, wrapPronunciation, {"WRAPPED"}, true}, record.verbs[0],
                   1);
        if (c.verbsBegun > 1) expectVerb(c.last, record.verbs.back(), c.verbsBegun);
        EXPECT_EQ(p.state.roster[1].score, record.score());
        EXPECT_TRUE(record.stopped());
        EXPECT_EQ(c.verbsBegun, record.questionReached());
        EXPECT_EQ(c.verbsBegun - (c.last.complete ? 0 : 1), record.verbsCompleted());
        EXPECT_EQ(1u, record.saves.size());
    }
}

TEST(ScoreReader, NegativeScoreStoppedInTheMiddleOfWrongAnswers) {
    LessonPlayer p;
    p.loginName =
        "\x80"
        "A\x9F"
        "LA";  // ÇAŞLA
    p.wrongAnswers[1] = {"A", "B", "C", "D", "E", "F"};
    p.pressF10When = [](const LessonPlayer& q) {
        return q.state.wordLog[1].ends_with("F ") && q.rowStartsWith(21, "PRESS ANY KEY");
    };
    EXPECT_TRUE(p.play());
    ASSERT_EQ(-4, p.state.roster[1].score);  // two picks right, six answers wrong
    const ScoreFileRecord record = readBack(p);
    EXPECT_EQ(-4, record.score());
    EXPECT_EQ(
        "\x80"
        "A\x9F"
        "LA",
        record.loginName);
    ASSERT_EQ(1u, record.verbs.size());
    expectVerb(
        {{{4, Verdict::Right}}, {{2, Verdict::Right}}, {"A", "B", "C", "D", "E", "F"}, false},
        record.verbs[0], 1);
    EXPECT_EQ(0, record.verbsCompleted());
}

// Blanks typed inside an answer cannot be told from the blank after each
// attempt: each blank ends an attempt, except that an attempt is never the
// right answer before the last one.
TEST(ScoreReader, BlanksInTypedAnswersSplitByTheStatedRule) {
    LessonPlayer p;
    p.wrongAnswers[1] = {"WRAP PED", "WRAPPED  ", "  X"};
    p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 2; };
    EXPECT_TRUE(p.play());
    const ScoreFileRecord record = readBack(p);
    ASSERT_FALSE(record.verbs.empty());
    EXPECT_EQ("WRAP PED WRAPPED   X WRAPPED ", record.verbs[0].typedText);
    // "WRAPPED" alone cannot have been wrong, so it takes the next blank; the
    // second blank reads as an empty entry.
    EXPECT_EQ((std::vector<std::string>{"WRAP", "PED", "WRAPPED ", "", "X", "WRAPPED"}),
              record.verbs[0].attempts);
    EXPECT_TRUE(record.verbs[0].complete);
    EXPECT_FALSE(rightAtFirstTry(record.verbs[0], Question::Typed));
}

// --- broken files ------------------------------------------------------------

std::string validFile() {
    static const std::string bytes = [] {
        LessonPlayer p;
        p.pressF10When = [](const LessonPlayer& q) { return q.state.wordLog[3] == " 3. "; };
        p.play();
        return p.scripted.fileBytes("!CSTUDE.ZF2");
    }();
    return bytes;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string everyReplaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(ScoreReader, TheFileTheBrokenCasesStartFromIsRead) {
    const ScoreFileReading reading = readScoreFile(validFile());
    ASSERT_TRUE(reading.ok) << reading.reason;
    EXPECT_EQ(3u, reading.record.verbs.size());
    EXPECT_TRUE(
        validFile().starts_with("!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   "));
    EXPECT_NE(std::string::npos, validFile().find("\r\n 1.  4 RIGHT// 2 RIGHT//WRAPPED \r\n"));
}

TEST(ScoreReader, BrokenFilesAreRefusedWithTheirReason) {
    const std::string good = validFile();
    const std::string line76 = [&] {
        // the CR LF that ends line 75, so the next line is line 76
        std::size_t at = 0;
        for (int n = 0; n < 75; ++n) at = good.find("\r\n", at) + 2;
        return good.substr(0, at) + " 74. " + good.substr(at);
    }();
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    } const cases[] = {
        {"empty", "", "empty file"},
        {"over 1 MB", good + std::string(kMaxScoreFileBytes, ' '), "larger than 1 MB"},
        {"LF line ends", everyReplaced(good, "\r\n", "\n"), "LF-only line ends, not CR LF"},
        {"escape byte", replaced(good, "STUDENT1OPC", "STUDENT1\x1b[2J"),
         "binary bytes: not a text file"},
        {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary bytes: not a text file"},
        {"CR alone", replaced(good, "WRAPPED \r\n", "WRAPPED \r \r\n"),
         "binary bytes: not a text file"},
        {"cut short", good.substr(0, good.size() - 5), "cut short: the last line has no CR LF"},
        {"cut between CR and LF", good.substr(0, good.size() - 1),
         "cut short: the last line has no CR LF"},
        {"a line missing", good.substr(0, good.size() - 2), "101 lines, not 102"},
        {"a line more", good + "\r\n", "103 lines, not 102"},
        {"one line", "!CSTUDE.ZF2\r\n", "1 lines, not 102"},
        {"no legend", replaced(good, "  ED         D", "  ED         X"),
         "no legend line (line 2)"},
        {"no file name", replaced(good, "!CSTUDE.ZF2 ", "CSTUDE.ZF2  "),
         "header: no score file name at the start"},
        {"bad date", replaced(good, "03-15-1996", "03/15/1996"),
         "header: no date MM-DD-YYYY at column 15"},
        {"bad time", replaced(good, "10:42:07", "10:42:0x"),
         "header: no time HH:MM:SS at column 29"},
        {"short header", "!CSTUDE.ZF2" + good.substr(good.find("\r\n")), "header: too short"},
        {"no score entry", replaced(good, "OVERALL SCORES FOR", "OVERALL SCORES OF "),
         "header: no \"OVERALL SCORES FOR\" entry"},
        {"score without number", replaced(good, "STUDENT1:  6", "STUDENT1:  x"),
         "header: an \"OVERALL SCORES FOR\" entry without its score"},
        {"score entry moved", replaced(good, "OPC   ", "OPC    "),
         "header: the score entries are not where the program puts them"},
        {"name not the file's", replaced(good, "STUDENT1OPC", "STUDENT2OPC"),
         "header: the file name, names and sections do not match the score entries"},
        {"section not the file's", replaced(good, "STUDENT1OPC", "STUDENT1OPD"),
         "header: the file name, names and sections do not match the score entries"},
        {"pick 5", replaced(good, " 1.  4 RIGHT//", " 1.  5 RIGHT//"),
         "line 3 (word 1): no spelling pick where one belongs"},
        {"verdict misspelt", replaced(good, " 2.  2 RIGHT//", " 2.  2 RIGTH//"),
         "line 4 (word 2): a spelling pick without RIGHT// or WRONG//"},
        {"verdict not the program's", replaced(good, " 1.  4 RIGHT//", " 1.  3 RIGHT//"),
         "line 3 (word 1): the spelling pick 3 is marked RIGHT, which the program never does"},
        {"wrong pronunciation marked right",
         replaced(good, " 4 RIGHT// 2 RIGHT//", " 4 RIGHT// 4 RIGHT//"),
         "line 3 (word 1): the pronunciation pick 4 is marked RIGHT, which the program never does"},
        {"word number", replaced(good, "\r\n 2. ", "\r\n 7. "),
         "line 4 (word 2): does not begin with its word number"},
        {"typed without blank", replaced(good, "WRAPPED \r\n", "WRAPPED\r\n"),
         "line 3 (word 1): a typed answer without its blank"},
        {"after an unfinished verb", replaced(good, " 3. \r\n\r\n", " 3. \r\n 4. \r\n"),
         "line 6 (word 4): a log line after one that was never finished"},
        {"after the last verb", line76, "line 76 (word 74): a log line after the last verb"},
    };
    for (const Case& c : cases) {
        const ScoreFileReading reading = readScoreFile(c.bytes);
        EXPECT_FALSE(reading.ok) << c.what;
        EXPECT_EQ(c.reason, reading.reason) << c.what;
    }
}

// The reasons in the teacher's language, the file's own words (RIGHT,
// "OVERALL SCORES FOR") kept as the file has them.
TEST(ScoreReader, ReasonsInTheTeachersLanguage) {
    const std::string good = validFile();
    const test::InTurkish turkish;
    const std::pair<std::string, std::string> cases[] = {
        {replaced(good, " 1.  4 RIGHT// 2 RIGHT//", " 1.  4 RIGHT// 4 RIGHT//"),
         "3. satır (1. fiil): 4 numaralı okunuş seçimi RIGHT olarak işaretlenmiş; program bunu "
         "hiçbir zaman yapmaz"},
        {replaced(good, "\r\n 2. ", "\r\n 7. "),
         "4. satır (2. fiil): fiilin numarasıyla başlamıyor"},
        {replaced(good, "OVERALL SCORES FOR", "OVERALL SCORES OF "),
         "başlık: \"OVERALL SCORES FOR\" kaydı yok"},
        {replaced(good, "03-15-1996", "03/15/1996"),
         "başlık: 15. sütunda AA-GG-YYYY biçiminde tarih yok"},
    };
    for (const auto& [bytes, reason] : cases) EXPECT_EQ(reason, readScoreFile(bytes).reason);
}

// F10 before the login, or while the name was being typed: the program
// writes "!.ZF2", a file of its own that tells of a lesson nobody began.
TEST(ScoreReader, ALessonNobodyLoggedInToIsReadAsSuch) {
    const std::function<bool(const LessonPlayer&)> stops[] = {
        [](const LessonPlayer&) { return true; },
        [](const LessonPlayer& q) { return q.rowStartsWith(10, " WRITE YOUR LOGIN NAME"); },
    };
    for (const auto& stop : stops) {
        LessonPlayer p;
        p.pressF10When = stop;
        p.play();
        ASSERT_EQ(std::vector<std::string>{"!.ZF2"}, p.scripted.fileNames());
        const ScoreFileReading reading = readScoreFile(p.scripted.fileBytes("!.ZF2"));
        ASSERT_TRUE(reading.ok) << reading.reason;
        EXPECT_FALSE(reading.record.loggedIn());
        EXPECT_TRUE(reading.record.verbs.empty());
        EXPECT_EQ("!.ZF2", reading.record.fileName);
    }
}

// A wrong answer can hold blanks and the right word ("SAM WRAPPED" before
// WRAPPED), but it is never the right word alone: the program would have
// taken it. Played by the real program, with the lesson going on after each
// and also stopped on the score board of such a verb.
TEST(ScoreReader, WrongAnswersHoldingTheRightWordComeBackAsTyped) {
    LessonPlayer p;
    p.wrongAnswers[1] = {"SAM WRAPPED"};
    p.wrongAnswers[2] = {"ARRIVED X", "X ARRIVED"};
    p.wrongAnswers[3] = {"PLANNED PLANNED"};
    p.wrongAnswers[4] = {"WAITED ", "WAIT"};  // the right word with a blank after it
    const std::map<int, std::vector<std::string>> typed = p.wrongAnswers;
    EXPECT_TRUE(p.play());
    const ScoreFileRecord record = readBack(p);
    ASSERT_EQ(73u, record.verbs.size());
    for (int w = 1; w <= 73; ++w) expectVerb(playedVerb(p, w, typed), record.verbs[w - 1], w);
    EXPECT_EQ(73, record.verbsCompleted());
    EXPECT_FALSE(record.stopped());

    // Stopped on the score board after "X ARRIVED", then ARRIVED: word 2 is
    // done, and nobody typed "ARRIVED ARRIVED".
    LessonPlayer stopped;
    stopped.wrongAnswers[2] = {"X ARRIVED"};
    stopped.pressF10When = [](const LessonPlayer& q) {
        return q.state.wordNumber == 2 && q.rowStartsWith(19, "  PRESS ANY KEY TO CONTINUE.");
    };
    EXPECT_TRUE(stopped.play());
    const ScoreFileRecord last = readBack(stopped);
    ASSERT_EQ(2u, last.verbs.size());
    EXPECT_EQ((std::vector<std::string>{"X ARRIVED", "ARRIVED"}), last.verbs[1].attempts);
    EXPECT_TRUE(last.verbs[1].complete);
    EXPECT_EQ(2, last.verbsCompleted());
}

TEST(ScoreReader, OddButValidHeadersAreRead) {
    const std::string good = validFile();
    // A name with blanks and a colon, a section cut off by F10 during the login.
    const std::string oddName =
        everyReplaced(everyReplaced(good, "STUDENT1", "A: B  :Z"), "!CSTUDE.ZF2", "!CA: B .ZF2");
    ScoreFileReading reading = readScoreFile(oddName);
    ASSERT_TRUE(reading.ok) << reading.reason;
    EXPECT_EQ("A: B  :Z", reading.record.loginName);
    EXPECT_EQ("OPC", reading.record.section);

    const std::string noSection = replaced(replaced(good, "!CSTUDE.ZF2 ", "!STUDE.ZF2  "),
                                           "STUDENT1OPC   ", "STUDENT1      ");
    reading = readScoreFile(noSection);
    ASSERT_TRUE(reading.ok) << reading.reason;
    EXPECT_EQ("", reading.record.section);
}

}  // namespace
}  // namespace zafirek
