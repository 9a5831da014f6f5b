// The score file byte for byte: header zones, legend, log lines, the name on
// disk, failures that keep the lesson, and the save before a close.
#include "records/score_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>
#include <vector>

#include "app/session.h"
#include "lesson_player.h"
#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;
using test::LessonPlayer;

// Blanks between the names zone and the scores in the header; with four 14-column zones before
// them, the first score entry begins after 96 characters.
const std::string kBlanks40(40, ' ');
const std::string kLegendLine = std::string(kSpellingLegend) + "     " +
                                std::string(kNumberLegend) + "    " +
                                std::string(kPronunciationLegend);

// A whole file from its header line and log lines 1, 2, ...; the rest empty.
std::string scoreFile(const std::string& header, const std::vector<std::string>& log) {
    // Builds the expected file independently of saveScores, so that whole files can be compared.
    // Each line ends in CR LF, the last one too, and word lines with no log entry are still
    // present as empty lines.
    std::string file = header + "\r\n" + kLegendLine + "\r\n";
    // Word numbers start at 1 while the vector starts at 0, hence log[w - 1]. Entries beyond
    // kWordLogLines would be dropped from the expected text without notice.
    for (int w = 1; w <= kWordLogLines; ++w) {
        file += (w <= static_cast<int>(log.size()) ? log[w - 1] : std::string()) + "\r\n";
    }
    return file;
}

// Cuts at each CR LF and drops the separators. An empty file gives no lines; an unterminated tail
// is left out of the result and reported by the check below.
std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(file.substr(start, end - start));
    }
    EXPECT_EQ(start, file.size()) << "bytes after the last CR LF";
    return lines;
}

// Puts the player straight into the state, without going through the login screens. The roster is
// indexed from 1, matching currentPlayer; the section's last letter and the start of the name
// decide the file name.
void logIn(Harness& h, const std::string& name, const std::string& section, long long score = 0) {
    h.prepareLesson();
    h.state.playerCount = 1;
    h.state.currentPlayer = 1;
    h.state.roster[1] = {name, section, score};
}

void save(Harness& h) {
    // False means that saveScores returned by itself; a save left waiting for a key, as after a
    // failure, gives true. The ASSERT leaves this helper but not the calling test, which goes on
    // to its own checks.
    ASSERT_FALSE(h.runUntilStuck([&] { saveScores(h.state, h.console); }));
}

// Two saves of one lesson: the second replaces the file but appends the name, the section and the
// score to the header again, so the state must carry both texts from one save to the next.
TEST(ScoreFile, WorkedExampleFirstAndSecondSave) {
    Harness h;
    logIn(h, "STUDENT1", "OPC", 57);
    const std::string line1 = " 1.  1 WRONG// 4 RIGHT// 2 RIGHT//WRAPED WRAPPED ";
    h.state.wordLog[1] = line1;
    // The message goes to the cursor's row and moves the cursor down one, which is why the first
    // save shows on row 21 and the second on row 22.
    h.console.moveCursor(21, 1);
    save(h);

    const std::string first = "!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " +
                              kBlanks40 + "OVERALL SCORES FOR STUDENT1:  57";
    // Checks the literal above, not the program: 4 zones of 14 make 56, the blanks bring it to 96,
    // and the 32 characters of the score entry to 128.
    ASSERT_EQ(128u, first.size());
    ASSERT_EQ(121u, kLegendLine.size());
    const std::string file = h.platform.fileBytes("!CSTUDE.ZF2");
    EXPECT_EQ(scoreFile(first, {line1}), file);
    // The header, the legend and 100 word lines, although just one word was logged.
    EXPECT_EQ(102u, linesOf(file).size());
    EXPECT_EQ(std::vector<std::string>{"!CSTUDE.ZF2"}, h.platform.fileNames());
    EXPECT_EQ("SAVING SCORES ...", h.trimmedRow(21));
    EXPECT_EQ(22, h.console.cursorRow());

    // The last field is a part of a second: 30 seconds and 60 come out as 10:45:31 in the header,
    // so the time is not simply cut to whole seconds.
    h.platform.setClock({1996, 3, 15, 10, 45, 30, 60});
    save(h);
    const std::string second =
        "!CSTUDE.ZF2   03-15-1996    10:45:31      STUDENT1OPCSTUDENT1OPC      " + kBlanks40 +
        "OVERALL SCORES FOR STUDENT1:  57" + "OVERALL SCORES FOR STUDENT1:  57";
    // The doubled names take 22 characters and are filled up to 28, the next zone boundary; 42 +
    // 28 + 40 + 2 * 32 gives 174.
    ASSERT_EQ(174u, second.size());
    EXPECT_EQ(scoreFile(second, {line1}), h.platform.fileBytes("!CSTUDE.ZF2"));
    EXPECT_EQ("SAVING SCORES ...", h.trimmedRow(22));
}

// Each save adds the 7 characters ABCDOPA, so two saves fill one 14-column zone exactly. The text
// that follows then skips a full zone instead of starting right there.
TEST(ScoreFile, ZonesAfterTextEndingOnAZoneBoundaryGetFourteenBlanks) {
    Harness h;
    logIn(h, "ABCD", "OPA", -3);
    save(h);
    save(h);
    const std::vector<std::string> lines = linesOf(h.platform.fileBytes("!AABCD.ZF2"));
    ASSERT_EQ(102u, lines.size());
    // ABCDOPAABCDOPA fills columns 43 to 56; the scores begin at column 71.
    EXPECT_EQ("ABCDOPAABCDOPA" + std::string(14, ' ') + kBlanks40 + "OVERALL SCORES FOR ABCD: -3",
              lines[0].substr(42, 14 + 14 + 40 + 27));
}

// A minus sign takes the place of the blank that stands before zero and positive numbers, so -3
// follows one blank after the colon and 219 follows two.
TEST(ScoreFile, ScoreTexts) {
    const struct {
        long long score;
        const char* entry;
    } cases[] = {{-3, "OVERALL SCORES FOR B12: -3"},
                 {0, "OVERALL SCORES FOR B12:  0"},
                 {219, "OVERALL SCORES FOR B12:  219"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Harness h;
        logIn(h, "B12", "OPA", c.score);
        save(h);
        // Matching the forty blanks as well as the line's end shows that the entry stands alone,
        // with no earlier score before it and nothing trailing.
        EXPECT_TRUE(linesOf(h.platform.fileBytes("!AB12.ZF2"))[0].ends_with(kBlanks40 + c.entry));
    }
}

// One login and the two names it gives. The name is "!", the section's last letter, up to five
// characters of the login name and ".ZF2": QUARDO.0 in OPF gives !FQUARD.ZF2. The header keeps the
// characters as typed, while the name on disk is folded to plain upper case.
struct NameCase {
    std::string loginName;
    std::string section;
    std::string onDisk;
    std::string inHeader;
};

// On disk, letters become plain capitals, digits, dashes and underscores stay, and other
// characters become one underscore each. Dots and slashes from the login thus cannot form a path:
// ../../x gives !A_____.ZF2.
TEST(ScoreFile, NameOnDiskStaysAPlainUpperCaseNameInTheCurrentDirectory) {
    const NameCase cases[] = {
        {"B12", "OPA", "!AB12.ZF2", "!AB12.ZF2"},
        {"QUARDO.0", "OPF", "!FQUARD.ZF2", "!FQUARD.ZF2"},
        {"b12x", "OPB", "!BB12X.ZF2", "!Bb12x.ZF2"},
        {"STUDENT1", "OPC", "!CSTUDE.ZF2", "!CSTUDE.ZF2"},
        {"istan", "OPD", "!DISTAN.ZF2", "!Distan.ZF2"},
        {"../../x", "OPA", "!A_____.ZF2", "!A../...ZF2"},
        {"A/B\\C", "OPA", "!AA_B_C.ZF2", "!AA/B\\C.ZF2"},
        {"C:*?x", "OPA", "!AC___X.ZF2", "!AC:*?x.ZF2"},
        {"..", "OPA", "!A__.ZF2", "!A...ZF2"},
        {"AB CD", "OPE", "!EAB_CD.ZF2", "!EAB CD.ZF2"},
        {std::string("\x01\x1b\x7fZ", 4), "OPA", "!A___Z.ZF2", std::string("!A\x01\x1b\x7fZ.ZF2")},
        {"a-b_c", "OPA", "!AA-B_C.ZF2", "!Aa-b_c.ZF2"},
        // Code page 857: Ç Ğ İ ı Ö, then Ş Ü ç ğ ö, then ş ü and é, which has no plain letter.
        {"\x80\xA6\x98\x8D\x99", "OPA", "!ACGIIO.ZF2", "!A\x80\xA6\x98\x8D\x99.ZF2"},
        {"\x9E\x9A\x87\xA7\x94", "OPB", "!BSUCGO.ZF2", "!B\x9E\x9A\x87\xA7\x94.ZF2"},
        {"\x9F\x81\x82", "OPC", "!CSU_.ZF2", "!C\x9F\x81\x82.ZF2"},
        // Stopped during the login: what was typed so far, checked or not.
        {"AB", "", "!AB.ZF2", "!AB.ZF2"},
        {"AB", "op/", "!_AB.ZF2", "!/AB.ZF2"},
        {"", "", "!.ZF2", "!.ZF2"},
    };
    // A Turkish locale must not turn i into a dotted capital I.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Two spellings of the Turkish locale are tried, as systems differ in what they install. If
    // neither exists, setlocale changes nothing and the cases run in the current locale.
    if (!std::setlocale(LC_ALL, "tr_TR.UTF-8")) std::setlocale(LC_ALL, "tr_TR.ISO-8859-9");
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.onDisk);
        Harness h;
        logIn(h, c.loginName, c.section);
        save(h);
        EXPECT_EQ(c.inHeader, scoreFileName(h.state));
        EXPECT_EQ(std::vector<std::string>{c.onDisk}, h.platform.fileNames());
        const std::string file = h.platform.fileBytes(c.onDisk);
        // The longest name has 11 characters, less than its 14-column zone, so a blank must follow
        // it in each case.
        EXPECT_TRUE(file.starts_with(c.inHeader + " ")) << file.substr(0, 20);
    }
    // The locale belongs to the whole process, so later tests would inherit it. The earlier name
    // was copied into a string because a later setlocale call may overwrite the text its result
    // points to.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(ScoreFile, SameSectionLetterAndNameStartShareOneFile) {
    Harness h;
    logIn(h, "student1", "OPC", 4);
    save(h);
    // A fresh state drops the names and scores gathered by the first save, as when another student
    // starts the program anew.
    h.state = LessonState{};
    logIn(h, "STUDENT9", "OPC", 9);
    save(h);
    EXPECT_EQ(std::vector<std::string>{"!CSTUDE.ZF2"}, h.platform.fileNames());
    // The capital S comes from the second login; the first would have left !Cstude.ZF2 here. The
    // earlier student's file has been replaced, not extended.
    EXPECT_TRUE(h.platform.fileBytes("!CSTUDE.ZF2").starts_with("!CSTUDE.ZF2   "));
    EXPECT_NE(std::string::npos, h.platform.fileBytes("!CSTUDE.ZF2").find("STUDENT9:  9\r\n"));
}

// Each system error maps to the number shown in the report; EACCES and EPERM share 75. The file
// and the state must both stay as they were, or the next save would name the player twice.
TEST(ScoreFile, FailedSaveShowsTheReportKeepsTheEarlierFileAndWaitsForAKey) {
    const struct {
        int osError;
        const char* report;
    } cases[] = {
        {ENOSPC, "Error 61  at pgm-ctr: 410"},  {EROFS, "Error 70  at pgm-ctr: 410"},
        {EACCES, "Error 75  at pgm-ctr: 410"},  {EPERM, "Error 75  at pgm-ctr: 410"},
        {ENOTDIR, "Error 76  at pgm-ctr: 410"}, {ENOENT, "Error 53  at pgm-ctr: 410"},
        {EIO, "Error 57  at pgm-ctr: 410"},     {EINVAL, "Error 51  at pgm-ctr: 410"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        Harness h;
        logIn(h, "B12", "OPA", 5);
        save(h);
        const std::string earlier = h.platform.fileBytes("!AB12.ZF2");

        // The good save above has already put one entry in each text, so a failed save that still
        // appended its own would show up as a difference.
        const std::string namesBefore = h.state.namesAndSections;
        const std::string scoresBefore = h.state.overallScores;

        h.platform.failSaves(c.osError);
        // A different date makes even a rewritten header distinguishable from the earlier file.
        h.platform.setClock({1997, 1, 2, 3, 4, 5, 0});
        h.console.moveCursor(21, 1);
        // No key is scripted, so true here means that the report is still waiting for one.
        EXPECT_TRUE(h.runUntilStuck([&] { saveScores(h.state, h.console); }));
        EXPECT_EQ("SAVING SCORES ...", h.trimmedRow(21));
        EXPECT_EQ(c.report, h.trimmedRow(23));
        EXPECT_EQ(earlier, h.platform.fileBytes("!AB12.ZF2"));
        // Also shows that the failed attempt leaves no second file behind, such as a half-written
        // one.
        EXPECT_EQ(std::vector<std::string>{"!AB12.ZF2"}, h.platform.fileNames());
        // The lesson is exactly as before the failed save.
        EXPECT_EQ(namesBefore, h.state.namesAndSections);
        EXPECT_EQ(scoresBefore, h.state.overallScores);
    }
}

TEST(ScoreFile, AKeyTypedBeforeTheReportDoesNotDismissIt) {
    Harness h;
    logIn(h, "B12", "OPA");
    h.platform.failSaves(ENOSPC);
    h.platform.key(0, "4");  // typed ahead, before the save began
    h.platform.key(700, " ");
    ASSERT_FALSE(h.runUntilStuck([&] {
        // Lets the key of tick 0 arrive before the save starts. Were it taken as the answer to the
        // report, the run would end near tick 10 instead of 700.
        h.console.pauseTicks(10);
        saveScores(h.state, h.console);
    }));
    EXPECT_EQ(700, h.platform.now());
    EXPECT_TRUE(h.platform.fileNames().empty());
}

// --- whole lessons ----------------------------------------------------------

std::string rightLine(const LessonState& state, int w) {
    // The log line of a word answered right at the first try. With codes 4 and 2 and the answer
    // WRAPPED, word 1 gives " 1.  4 RIGHT// 2 RIGHT//WRAPPED "; the double blank comes from the
    // one numberText puts before a number.
    const VerbRecord& verb = state.catalogue[w];
    return numberText(w) + ". " + numberText(verb.spellingCode) + " RIGHT//" +
           numberText(verb.pronunciationCode) + " RIGHT//" + verb.answer + " ";
}

TEST(ScoreFile, CompleteLessonOfSeventyThreeVerbs) {
    LessonPlayer p;
    p.wrongSpelling[1] = {1};
    p.wrongAnswers[1] = {"WRAPED"};
    p.wrongPronunciation[41] = {1, 4};
    EXPECT_TRUE(p.play());
    ASSERT_EQ(1, p.menusSeen());
    // One past the last word: the counter has moved on after word 73.
    ASSERT_EQ(74, p.state.wordNumber);

    std::vector<std::string> log = {" 1.  1 WRONG// 4 RIGHT// 2 RIGHT//WRAPED WRAPPED "};
    for (int w = 2; w <= 73; ++w) log.push_back(rightLine(p.state, w));
    const VerbRecord& verb41 = p.state.catalogue[41];
    // Index 40 holds word 41. Both wrong picks are logged in the order made, ahead of the right
    // one.
    log[40] = " 41. " + numberText(verb41.spellingCode) + " RIGHT// 1 WRONG// 4 WRONG//" +
              numberText(verb41.pronunciationCode) + " RIGHT//" + verb41.answer + " ";
    // Word 1 gives 2: the wrong pick's minus is wiped by the next spelling screen.
    // Word 41 gives 1 after two minuses; every other word gives 3.
    const long long score = 2 + 3 * 39 + 1 + 3 * 32;
    EXPECT_EQ(score, p.state.roster[1].score);
    const std::string header = "!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " +
                               kBlanks40 + "OVERALL SCORES FOR STUDENT1:  " + std::to_string(score);
    EXPECT_EQ(scoreFile(header, log), p.scripted.fileBytes("!CSTUDE.ZF2"));
}

TEST(ScoreFile, LessonStoppedAtWordFiveWhileItsPickRises) {
    LessonPlayer p;
    // Catches the moment when the pick is logged but its verdict is not. The save must write that
    // unfinished line as it stands, and the score stays at 4 * 3 = 12 from the finished words.
    p.pressF10When = [](const LessonPlayer& q) {
        return q.state.wordNumber == 5 && q.state.wordLog[5] == " 5.  4 ";
    };
    EXPECT_TRUE(p.play());
    std::vector<std::string> log;
    for (int w = 1; w <= 4; ++w) log.push_back(rightLine(p.state, w));
    log.push_back(" 5.  4 ");
    const std::string header = "!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " +
                               kBlanks40 + "OVERALL SCORES FOR STUDENT1:  12";
    EXPECT_EQ(scoreFile(header, log), p.scripted.fileBytes("!CSTUDE.ZF2"));
}

// F10 saves even without a login: the name shrinks to !.ZF2, the names zone is blank, and the
// header ends after the forty blanks with no score entry.
TEST(ScoreFile, StoppedAtTheTitleSavesWithNoPlayer) {
    Harness h;
    h.platform.f10(1);
    EXPECT_TRUE(h.runUntilStuck([&] { runSession(h.console, h.state); }));
    const std::string header =
        "!.ZF2         03-15-1996    10:42:07      " + std::string(14, ' ') + kBlanks40;
    EXPECT_EQ(scoreFile(header, {}), h.platform.fileBytes("!.ZF2"));
    EXPECT_EQ(std::vector<std::string>{"!.ZF2"}, h.platform.fileNames());
}

// --- the save before a close ---------------------------------------------------

TEST(ScoreFile, CloseDuringTheLessonSavesWhatWasDone) {
    LessonPlayer p;
    p.onWait = [](LessonPlayer& q) {
        // Closing at the current tick ends the wait in progress, before word 3 gets an answer. Its
        // line therefore holds the number alone, and the score is 2 * 3 = 6.
        if (q.state.wordNumber == 3) q.scripted.closeAt(q.scripted.now());
    };
    Outcome outcome;
    // False because the close ended the run; lessons that stop at the menu with no more input
    // return true.
    ASSERT_FALSE(p.play(&outcome));
    EXPECT_EQ(Outcome::Kind::Ended, outcome.kind);
    std::vector<std::string> log = {rightLine(p.state, 1), rightLine(p.state, 2), " 3. "};
    const std::string header = "!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " +
                               kBlanks40 + "OVERALL SCORES FOR STUDENT1:  6";
    EXPECT_EQ(scoreFile(header, log), p.scripted.fileBytes("!CSTUDE.ZF2"));
}

// Unlike F10 at the title, a close with nobody logged in leaves no !.ZF2 behind.
TEST(ScoreFile, CloseBeforeAnyLoginWritesNothing) {
    Harness h;
    h.platform.closeAt(5);
    EXPECT_FALSE(h.runUntilStuck([&] { runSession(h.console, h.state); }));
    EXPECT_TRUE(h.platform.fileNames().empty());
}

TEST(ScoreFile, CloseRightAfterASaveDoesNotSaveAgain) {
    LessonPlayer p;
    p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 2; };
    p.atMenu = [](LessonPlayer& q) {
        // The stop has just saved under the 1996 date. A needless second save at the close would
        // put the 2001 date in the header and the name in twice.
        q.scripted.setClock({2001, 1, 1, 8, 0, 0, 0});
        q.scripted.closeAt(q.scripted.now());
        q.pressF10When = nullptr;
    };
    ASSERT_FALSE(p.play());
    const std::string file = p.scripted.fileBytes("!CSTUDE.ZF2");
    EXPECT_TRUE(file.starts_with("!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   "))
        << file;
}

TEST(ScoreFile, CloseAfterAFailedSaveSavesAgain) {
    LessonPlayer p;
    // This failure is used up by the save that F10 starts, so the one made at the close succeeds.
    p.scripted.failSaves(ENOSPC);
    p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 2; };
    // The report waits for a key; the window is closed instead.
    bool closed = false;
    p.onWait = [&closed](LessonPlayer& q) {
        // The flag keeps the close to a single request and proves afterwards that the report was
        // really on the screen.
        if (!closed && q.row(23).starts_with("Error 61")) {
            closed = true;
            q.scripted.closeAt(q.scripted.now());
        }
    };
    ASSERT_FALSE(p.play());
    EXPECT_TRUE(closed);
    // The only file ever written names the player once: the failed save added nothing.
    const std::string file = p.scripted.fileBytes("!CSTUDE.ZF2");
    EXPECT_TRUE(file.starts_with("!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " +
                                 kBlanks40 + "OVERALL SCORES FOR STUDENT1:  3\r\n"))
        << file.substr(0, 160);
}

// --- the lesson so far, for a host that may vanish --------------------------------

TEST(ScoreFile, LessonSoFarIsTheCloseFileAndLeavesTheNextSaveAsItWas) {
    LessonPlayer p;
    std::string keptName;
    std::string keptBytes;
    int handedAtWordThree = 0;
    // Asks at each wait of word 3. A change since the last request is handed out once, so an
    // immediate second request gets false. The last copy kept has word 3 complete and a score of
    // 9.
    p.onWait = [&](LessonPlayer& q) {
        if (q.state.wordNumber != 3) return;
        std::string name;
        std::string bytes;
        if (lessonSoFar(q.state, q.scripted.localTime(), name, bytes)) {
            ++handedAtWordThree;
            keptName = name;
            keptBytes = bytes;
            EXPECT_FALSE(lessonSoFar(q.state, q.scripted.localTime(), name, bytes))
                << "handed out again with nothing changed";
        }
    };
    p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 5; };
    bool askedAtMenu = false;
    p.atMenu = [&askedAtMenu](LessonPlayer& q) {
        std::string name;
        std::string bytes;
        askedAtMenu = true;
        // The F10 save has just written everything, so there is nothing left to hand out.
        EXPECT_FALSE(unsavedAnswers(q.state));
        EXPECT_FALSE(lessonSoFar(q.state, q.scripted.localTime(), name, bytes));
    };
    ASSERT_TRUE(p.play());
    EXPECT_TRUE(askedAtMenu);
    // Each answer of word 3 changed what a close would save.
    EXPECT_GE(handedAtWordThree, 3);
    EXPECT_EQ("!CSTUDE.ZF2", keptName);
    const std::string scoreZone = "OVERALL SCORES FOR STUDENT1:  ";
    EXPECT_EQ(scoreFile("!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " + kBlanks40 +
                            scoreZone + "9",
                        {rightLine(p.state, 1), rightLine(p.state, 2), rightLine(p.state, 3)}),
              keptBytes);
    // The stop screen's save names the player once.
    const std::vector<std::string> lines = linesOf(p.scripted.fileBytes("!CSTUDE.ZF2"));
    ASSERT_FALSE(lines.empty());
    // The copies handed out during word 3 must not add to the names or scores in the state;
    // otherwise this header would hold STUDENT1OPC more than once.
    EXPECT_EQ(
        "!CSTUDE.ZF2   03-15-1996    10:42:07      STUDENT1OPC   " + kBlanks40 + scoreZone + "12",
        lines[0]);
}

// A roster entry alone is not a login: OPX yields nothing, while OPA makes the lesson worth
// keeping before any word is answered. The login itself already counts as unsaved.
TEST(ScoreFile, NoLessonSoFarBeforeTheLoginIsDone) {
    LessonState state;
    state.playerCount = 1;
    state.roster[1] = {"AYSE", "OPX", 0};  // a section typed, not yet taken
    std::string name;
    std::string bytes;
    EXPECT_FALSE(unsavedAnswers(state));
    EXPECT_FALSE(lessonSoFar(state, {1996, 3, 15, 10, 42, 7, 0}, name, bytes));
    state.roster[1].section = "OPA";
    EXPECT_TRUE(unsavedAnswers(state));
    EXPECT_TRUE(lessonSoFar(state, {1996, 3, 15, 10, 42, 7, 0}, name, bytes));
    EXPECT_EQ("!AAYSE.ZF2", name);
}

}  // namespace
}  // namespace zafirek
