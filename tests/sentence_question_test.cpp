/*
 * Runs the sentence question against scripted keys on a simulated clock and checks the screens,
 * the log line, the scores and the turn. beginSentence sets up the word, one player and the log of
 * the earlier choices; a test then scripts its keys and calls askSentence through runUntilStuck.
 * That gives true when the script runs out or the tick limit is reached first, and false when the
 * question returns by itself. So a test stops on a chosen screen by leaving out a key or by
 * setting a limit.
 */
#include "lesson/sentence_question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/lesson_pauses.h"
#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;

// From a wrong entry to the hint screen: one on and one off phase per flash.
constexpr Ticks kFlasherTicks = kWrongFlashes * (kSentenceWrongOnTicks + kSentenceWrongOffTicks);
// From a right entry to the score board: the three pauses run one after the other.
constexpr Ticks kRightPausesTicks = kAnswerShownTicks + kCompletedShownTicks + kReadingTicks;
// Far apart enough that every attempt finds its screen waiting.
constexpr Ticks kAttemptGap = 100'000;

// A word at the point where the pronunciation question hands it on.
void beginSentence(Harness& h, int wordNumber, long long score) {
    h.prepareLesson();
    h.state.dwellTicks = kFastDwellTicks;
    h.seatPlayer("ALI", "OPA", score);
    h.state.wordNumber = wordNumber;
    // askSentence appends to this line, so it starts with the two choice entries. For word 1 it
    // reads " 1.  4 RIGHT// 2 RIGHT//".
    h.state.logLine() = numberText(wordNumber) + ".  4 RIGHT// 2 RIGHT//";
}

// Each attempt typed on its own sentence screen; a key for the hint screen
// after every wrong one and one for the score board at the end.
void typeAttempts(Harness& h, const std::vector<std::string>& attempts) {
    // Attempts go in at ticks 100, 100,100, 200,100 and so on; tests that sample a screen between
    // attempts count on these times.
    Ticks at = 100;
    for (const std::string& attempt : attempts) {
        h.platform.typeLine(at, attempt);
        // Half a gap later the flasher or the pauses are over, so one key serves either screen: it
        // leaves the hint after a wrong attempt and the board after the right one.
        h.platform.key(at + kAttemptGap / 2, "H");
        at += kAttemptGap;
    }
}

// The last letter moves to second place and the rest keep their order: WRAPPED gives W, D, RAPPE.
// With two letters the last is already second, and shorter words come back as they are.
TEST(ShuffleHint, PutsTheLastLetterSecond) {
    const std::pair<std::string, std::string> cases[] = {
        {"WRAPPED", "WDRAPPE"}, {"TAUGHT", "TTAUGH"}, {"GOT", "GTO"}, {"PUT", "PTU"},
        {"AB", "AB"},           {"A", "A"},           {"", ""},
    };
    for (const auto& [answer, hint] : cases) {
        EXPECT_EQ(hint, shuffleHint(answer)) << answer;
    }
}

// Only the first run of dashes is filled, and the one character after it becomes a blank. So "A
// ------." loses its full stop and gives "A B ", a run at the very end still gains a blank, and a
// sentence without dashes is unchanged.
TEST(CompleteSentence, ReplacesTheDashesAndTheCharacterAfterThem) {
    // The first part has 20 characters and 20 blanks follow, so the second part begins after
    // exactly 40.
    const std::string longSentence =
        "I ------ MY KEY SO I" + std::string(20, ' ') + "COULDN'T OPEN THE DOOR.";
    struct Case {
        std::string sentence;
        std::string answer;
        std::string completed;
    };
    const Case cases[] = {
        {"SAM ------ THE GIFT.", "WRAPPED", "SAM WRAPPED THE GIFT."},
        {"THE ACCIDENT ------- AT 4:00.", "HAPPENED", "THE ACCIDENT HAPPENED AT 4:00."},
        {"MR. ANT ------ THREE POST CARDS.", "RECEIVED", "MR. ANT RECEIVED THREE POST CARDS."},
        {"I ------ TO MAKE AN AIRPLANE", "TRIED", "I TRIED TO MAKE AN AIRPLANE"},
        {"WHO ------ MY PENCIL?", "TOOK", "WHO TOOK MY PENCIL?"},
        {"THE CAR ------ $5,599.", "COST", "THE CAR COST $5,599."},
        {longSentence, "FORGOT",
         "I FORGOT MY KEY SO I" + std::string(20, ' ') + "COULDN'T OPEN THE DOOR."},
        {"------ AT ONCE", "GO", "GO AT ONCE"},
        {"THE END ------", "CAME", "THE END CAME "},
        {"ONLY ONE - HERE - AND THERE", "X", "ONLY ONE X HERE - AND THERE"},
        {"A ------.", "B", "A B "},
        {"NO BLANK HERE.", "WENT", "NO BLANK HERE."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.completed, completeSentence(c.sentence, c.answer)) << c.sentence;
    }
    // Six letters replace six dashes and a blank replaces a blank, so the length stays 20 + 20 +
    // 23 = 63.
    EXPECT_EQ(63u, completeSentence(longSentence, "FORGOT").size());
}

TEST(SentenceQuestion, SentenceScreen) {
    Harness h;
    beginSentence(h, 1, 2);
    // No key is scripted, so the run stops at the entry with the sentence screen still up.
    EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
    EXPECT_GOLDEN(h, "sentence_screen");
}

TEST(SentenceQuestion, SentenceScreenWrapsTheLongestSentence) {
    Harness h;
    beginSentence(h, 57, 114);
    // Guards the premise: if word 57 had a shorter sentence, the golden screen would no longer
    // show the wrapping.
    ASSERT_EQ(63u, h.state.verb().sentence.size());
    EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
    EXPECT_GOLDEN(h, "sentence_wrapped");
}

TEST(SentenceQuestion, HintScreen) {
    Harness h;
    beginSentence(h, 1, 0);
    h.platform.typeLine(100, "WRAPED");
    EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
    // The clock stands exactly at the end of the flasher, so nothing else delays the hint.
    EXPECT_EQ(100 + kFlasherTicks, h.platform.now());
    EXPECT_GOLDEN(h, "hint_screen");
}

TEST(SentenceQuestion, CompletedSentenceBeforeTheScoreBoard) {
    Harness h;
    beginSentence(h, 57, 0);
    h.platform.typeLine(100, "FORGOT");
    // One tick before the pauses end; any later and the board would have replaced the completed
    // sentence.
    h.platform.setTickLimit(100 + kRightPausesTicks - 1);
    EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
    EXPECT_GOLDEN(h, "sentence_completed");
}

TEST(SentenceQuestion, ScoreBoard) {
    Harness h;
    beginSentence(h, 1, 0);
    h.platform.typeLine(100, "WRAPPED");
    EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
    // The board has no key to end it, so the clock stays where its wait began and gives the summed
    // length of the pauses.
    EXPECT_EQ(100 + kRightPausesTicks, h.platform.now());
    EXPECT_GOLDEN(h, "scoreboard_one_player");
}

TEST(SentenceQuestion, AnswerReplacesTheOldSentenceWholly) {
    // The completed sentence is shorter than the one shown before it.
    Harness h;
    beginSentence(h, 12, 0);
    h.platform.typeLine(100, "COST");
    h.platform.setTickLimit(100 + kRightPausesTicks - 1);
    EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
    // With six dashes the sentence has 22 characters, with COST only 20; without blanking, the
    // last two would stay at the end of this row.
    EXPECT_EQ("THE CAR COST $5,599.", h.trimmedRow(10));
    EXPECT_EQ("", h.trimmedRow(11));
    EXPECT_EQ("         COST", h.trimmedRow(12));
    EXPECT_EQ("         CORRECT", h.trimmedRow(15));
    EXPECT_EQ("ALI           SCORE:  1", h.trimmedRow(1));
}

// One scripted run and its outcome. The last attempt must be the right one: the question would not
// return otherwise, and the count of beeps is taken as one less than the attempts.
struct EntryCase {
    const char* name = "";
    std::vector<std::string> attempts;
    long long score = 0;  // from a start of 0
    // Each attempt is logged as judged, followed by one blank.
    std::string logEnd;   // after the choice entries
};

// Leading blanks and text from a comma on are dropped before the comparison; case and trailing
// blanks count. A wrong attempt costs a point and the right one earns one, so three wrong and one
// right give -3 + 1 = -2. "WRAPPED " logs two blanks, its own and the separator.
TEST(SentenceQuestion, JudgesTheTypedItemByteForByte) {
    const EntryCase cases[] = {
        {"right at once", {"WRAPPED"}, 1, "WRAPPED "},
        {"lower case is wrong", {"wrapped", "WRAPPED"}, 0, "wrapped WRAPPED "},
        {"an empty entry is wrong and logs one blank", {"", "WRAPPED"}, 0, " WRAPPED "},
        {"leading blanks are dropped", {"   WRAPPED"}, 1, "WRAPPED "},
        {"a trailing blank is wrong", {"WRAPPED ", "WRAPPED"}, 0, "WRAPPED  WRAPPED "},
        {"text after a comma is ignored", {"WRAPPED,OK"}, 1, "WRAPPED "},
        {"wrong twice, then right",
         {"WRAPED", "WRAPPPED", "WRAPPED"},
         -1,
         "WRAPED WRAPPPED WRAPPED "},
        {"wrong three times, then right", {"A", "B", "C", "WRAPPED"}, -2, "A B C WRAPPED "},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        beginSentence(h, 1, 0);
        typeAttempts(h, c.attempts);
        ASSERT_FALSE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
        EXPECT_EQ(" 1.  4 RIGHT// 2 RIGHT//" + c.logEnd, h.state.logLine());
        EXPECT_EQ(c.score, h.state.roster[1].score);
        EXPECT_EQ(c.attempts.size() - 1, h.platform.tones().size());  // a beep per wrong one
        // With one player the turn comes back to the same one.
        EXPECT_EQ(1, h.state.currentPlayer);
        EXPECT_EQ("SAM WRAPPED THE GIFT.", h.state.completedSentence);
        std::string board = "ALI  SCORE: " + formatNumber(c.score);
        // formatNumber ends in a blank, which trimmedRow has cut from the row: 1 is compared as
        // "SCORE:  1".
        board.pop_back();
        EXPECT_EQ(board, h.trimmedRow(7));
        // No key is left over, so the question made as many waits as were scripted.
        EXPECT_EQ(0u, h.platform.pendingEvents());
    }
}

TEST(SentenceQuestion, RepeatedScreensShowTheFallingScore) {
    const std::vector<std::string> attempts = {"A", "B", "C", "WRAPPED"};
    // Each later sentence screen, sampled just before its attempt is typed,
    // then the rewritten header while the completed sentence is read.
    const std::pair<Ticks, std::string> samples[] = {
        {100 + 1 * kAttemptGap - 1, "-1"},
        {100 + 2 * kAttemptGap - 1, "-2"},
        {100 + 3 * kAttemptGap - 1, "-3"},
        {100 + 3 * kAttemptGap + kRightPausesTicks - 1, "-2"},
    };
    // A limit ends the run for good, so each sample replays the whole script in a fresh harness.
    // The first stops at 100,099, one tick before the second attempt.
    for (const auto& [tick, score] : samples) {
        SCOPED_TRACE(tick);
        Harness h;
        beginSentence(h, 1, 0);
        typeAttempts(h, attempts);
        h.platform.setTickLimit(tick);
        EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
        EXPECT_EQ("ALI           SCORE: " + score, h.trimmedRow(1));
    }
}

TEST(SentenceQuestion, WrongAttemptsKeepTheTurnAndTheRightOnePassesIt) {
    // The first run stops on the second sentence screen, where 5 has become 4 and the turn is
    // unchanged; the second goes to the end, where the point is back and the turn has passed to
    // player 2.
    for (const bool sampleSecondScreen : {true, false}) {
        SCOPED_TRACE(sampleSecondScreen ? "second sentence screen" : "after the board");
        Harness h;
        beginSentence(h, 1, 5);
        h.state.roster[1].loginName = "ANN";
        h.addPlayer("BOB", -4);
        typeAttempts(h, {"WRAPT", "WRAPPED"});
        if (sampleSecondScreen) {
            h.platform.setTickLimit(100 + kAttemptGap - 1);
            EXPECT_TRUE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
            EXPECT_EQ("ANN           SCORE:  4", h.trimmedRow(1));
            EXPECT_EQ(1, h.state.currentPlayer);
            continue;
        }
        ASSERT_FALSE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
        EXPECT_EQ(2, h.state.currentPlayer);
        EXPECT_EQ(5, h.state.roster[1].score);
        EXPECT_EQ(-4, h.state.roster[2].score);
        EXPECT_EQ("ANN  SCORE:  5", h.trimmedRow(7));
        EXPECT_EQ("BOB  SCORE: -4", h.trimmedRow(8));
    }
}

// Player n stands on row 6 + n in roster order, whoever has the turn; here that is player 2.
TEST(ScoreBoard, ListsEveryPlayerFromRowSeven) {
    Harness h;
    h.prepareLesson();
    h.state.playerCount = 3;
    h.state.currentPlayer = 2;
    h.state.roster[1].loginName = "ANN";
    h.state.roster[1].score = 12;
    h.state.roster[2].loginName = "BOBBYJOE";
    h.state.roster[2].score = -3;
    h.state.roster[3].loginName = "CY";
    // An extended key counts as any key too.
    h.platform.key(0, extendedKey(kScanUp));
    ASSERT_FALSE(h.runUntilStuck([&] { showScoreBoard(h.state, h.console); }));
    EXPECT_EQ("", h.trimmedRow(6));
    EXPECT_EQ("ANN  SCORE:  12", h.trimmedRow(7));
    EXPECT_EQ("BOBBYJOE  SCORE: -3", h.trimmedRow(8));
    EXPECT_EQ("CY  SCORE:  0", h.trimmedRow(9));
    EXPECT_EQ("", h.trimmedRow(10));
    EXPECT_EQ("  PRESS ANY KEY TO CONTINUE.", h.trimmedRow(19));
    // The board adds no pause of its own: a key already there ends it at tick 0.
    EXPECT_EQ(0, h.platform.now());
}

TEST(SentenceQuestion, KeysTypedAheadEndTheNextWaitAtOnce) {
    struct AheadCase {
        const char* name = "";
        Ticks boardKeyAt = 0;
    };
    // A wrong attempt at tick 100 and, typed during its flasher, the key for
    // the hint and the right answer; then the board's key at various points.
    const Ticks rightAt = 100 + kFlasherTicks;
    const AheadCase cases[] = {
        {"board key in the flasher too", 200},
        {"board key while the answer shows", rightAt + kAnswerShownTicks / 2},
        {"board key while the completed sentence shows",
         rightAt + kAnswerShownTicks + kCompletedShownTicks / 2},
        {"board key in the reading pause",
         rightAt + kAnswerShownTicks + kCompletedShownTicks + kReadingTicks / 2},
        {"board key on the pause's last tick", rightAt + kRightPausesTicks - 1},
    };
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        beginSentence(h, 1, 0);
        h.platform.typeLine(100, "WRAPT");
        h.platform.key(200, "Z");
        // Queued behind the Z of the same tick, so the hint takes the Z and the next entry takes
        // this line.
        h.platform.typeLine(200, "WRAPPED");
        h.platform.key(c.boardKeyAt, "Q");
        ASSERT_FALSE(h.runUntilStuck([&] { askSentence(h.state, h.console); }));
        // Keys typed ahead end waits but do not shorten pauses: the second entry is over as the
        // flasher ends, and the three pauses still run in full.
        EXPECT_EQ(rightAt + kRightPausesTicks, h.platform.now());
        EXPECT_EQ(" 1.  4 RIGHT// 2 RIGHT//WRAPT WRAPPED ", h.state.logLine());
        EXPECT_EQ(0, h.state.roster[1].score);
    }
}

// Shows the order of the steps: the log and score are written before the flasher or the first
// pause, and the completed sentence is stored only after that pause.
TEST(SentenceQuestion, AbortKeyKeepsWhatWasLoggedAndScored) {
    struct AbortCase {
        const char* name = "";
        std::string attempt;
        Ticks f10At = 0;
        std::string logEnd;
        long long score = 0;
        std::string completedSentence;
    };
    const AbortCase cases[] = {
        {"during the entry, acted on after it", "WRAPT", 42, "", 0, ""},
        {"in the flasher", "WRAPT", 200, "WRAPT ", -1, ""},
        {"on the hint screen", "WRAPT", 100 + kFlasherTicks + 10, "WRAPT ", -1, ""},
        {"in the pause after the answer", "WRAPPED", 600, "WRAPPED ", 1, ""},
        {"in the reading pause", "WRAPPED", 100 + kAnswerShownTicks + kCompletedShownTicks + 100,
         "WRAPPED ", 1, "SAM WRAPPED THE GIFT."},
        {"on the score board", "WRAPPED", 100 + kRightPausesTicks + 10, "WRAPPED ", 1,
         "SAM WRAPPED THE GIFT."},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        beginSentence(h, 1, 0);
        // Emptied so that text from before the run can't pass for a stored sentence.
        h.state.completedSentence = "";
        // Typed key by key from tick 40, so F10 at 42 lands inside the entry.
        Ticks at = 40;
        for (char ch : c.attempt) h.platform.type(at++, std::string(1, ch));
        h.platform.key(at, "\r");
        // Enter falls at tick 45 for WRAPT and 47 for WRAPPED, not at 100, so times counted from
        // 100 land 55 or 53 ticks deeper in their phase. The hint case, at 110 plus the flasher,
        // comes 65 ticks into the hint.
        h.platform.f10(c.f10At);
        EXPECT_TRUE(h.abortedBy([&] { askSentence(h.state, h.console); }));
        // F10 during the entry leaves this part empty: the line is finished first, but the abort
        // comes before it is logged or judged.
        EXPECT_EQ(" 1.  4 RIGHT// 2 RIGHT//" + c.logEnd, h.state.logLine());
        EXPECT_EQ(c.score, h.state.roster[1].score);
        EXPECT_EQ(c.completedSentence, h.state.completedSentence);
    }
}

}  // namespace
}  // namespace zafirek
