/*
 * Runs the spelling and pronunciation questions on a scripted clock and checks the screen, log,
 * score, turn and beeps they leave. beginWord puts the lesson at one word. WordScript then queues
 * the keys and, in its own clock, adds up the ticks each pause, scan, flasher and rising label
 * should take. A test either lets the questions run to their end and compares the two clocks, or
 * sets a tick limit or an F10 key at a computed moment and looks at the state there. The harness
 * must be prepared before the script is built up, because the script reads the current verb from
 * it.
 */
#include "lesson/choice_questions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/lesson_pauses.h"
#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;

constexpr Ticks kDwell = 1000;
constexpr Ticks kRiseTicks = kLabelRiseSteps * kDwell;
// The pause before each spelling scan. The pronunciation question has none, so its scan starts as
// soon as its screen is drawn.
constexpr Ticks kSpellingPauseTicks = kSpellingBaseFormTicks;
constexpr Ticks kSpellingFlasherTicks =
    kWrongFlashes * (kSpellingWrongOnTicks + kSpellingWrongOffTicks);
// A wrong spelling costs the flasher plus a further pause after the beep. A wrong pronunciation
// goes straight from its flasher to the redrawn screen.
constexpr Ticks kSpellingWrongTicks = kSpellingFlasherTicks + kSpellingAfterWrongTicks;
constexpr Ticks kPronunciationWrongTicks =
    kWrongFlashes * (kPronunciationWrongOnTicks + kPronunciationWrongOffTicks);

// A word at the point where the driver hands it to the questions.
void beginWord(Harness& h, int wordNumber, long long score) {
    h.prepareLesson();
    // Set after prepareLesson, and equal to the dwell WordScript calculates with; if the two
    // differed, the scripted keys would land on other options.
    h.state.dwellTicks = kDwell;
    // A scan without its key would otherwise cycle for a very long time.
    h.platform.setTickLimit(10'000 * kDwell);
    h.seatPlayer("ALI", "OPA", score);
    // The word number also selects the record behind state.verb(), so it has to be set before a
    // WordScript decides which picks are right.
    h.state.wordNumber = wordNumber;
    // The log line starts with the number here, which is why expected logs begin with " 1. "
    // before the first pick.
    h.state.logLine() = numberText(wordNumber) + ". ";
}

// Schedules the picks at the ticks the questions will reach them, with a
// stray key in every pause and flasher that no scan may take. A pick on the
// first tick after its scan starts finds any lateness of the scan (the key
// is then flushed); one on the last tick of its dwell finds any earliness.
struct WordScript {
    Harness& h;
    // Must lie between 1 and kDwell - 1. At 0 a pick of option 1 would fall to the flush at the
    // scan's start, and at kDwell the cursor would already be on the next option.
    Ticks pickOffset = kDwell / 2;  // into the option's dwell
    // The tick at which the next stage of the word should begin; after the last scripted pick, the
    // tick at which its label or wrong-pick delay ends.
    Ticks now = 0;
    // Kept apart from now, which has moved past the effect of the pick, so tests can stop or abort
    // at a chosen distance into that effect.
    Ticks lastPick = 0;
    std::vector<Ticks> beepTicks{};  // a wrong pick beeps as its flasher ends

    void pick(int option) {
        // The cursor starts on option 1 and moves on once per dwell. Option 3 with the default
        // offset is due 2 * 1000 + 500 = 2500 ticks after the scan starts.
        now += (option - 1) * kDwell + pickOffset;
        lastPick = now;
        h.platform.key(now, "P");
    }
    // Scripts one spelling screen per pick: pause, scan, then the label or the wrong-pick delay.
    // It must be called before pronunciation(), since both advance the same clock.
    void spelling(const std::vector<int>& picks) {
        for (int option : picks) {
            // Pressed halfway through the pause, this key is still pending when the scan starts.
            // If the scan did not flush it, it would select option 1 at once.
            h.platform.key(now + kSpellingPauseTicks / 2, "s");
            now += kSpellingPauseTicks;
            pick(option);
            const bool right = option == h.state.verb().spellingCode;
            if (!right) {
                h.platform.key(now + 100, "f");
                // The beep is due when the flasher ends, before the pause that follows it, so
                // kSpellingWrongTicks would be too late here.
                beepTicks.push_back(now + kSpellingFlasherTicks);
            }
            now += right ? kRiseTicks : kSpellingWrongTicks;
        }
    }
    void pronunciation(const std::vector<int>& picks) {
        for (int option : picks) {
            pick(option);
            const VerbRecord& verb = h.state.verb();
            // Some verbs accept two pronunciations. Word 5 takes 4 as its main code and 2 as its
            // second, and either one ends the question.
            const bool right =
                option == verb.pronunciationCode || option == verb.altPronunciationCode;
            if (!right) {
                h.platform.key(now + 100, "f");
                beepTicks.push_back(now + kPronunciationWrongTicks);
            }
            now += right ? kRiseTicks : kPronunciationWrongTicks;
        }
    }
};

void askBoth(Harness& h) {
    askSpelling(h.state, h.console);
    askPronunciation(h.state, h.console);
}

TEST(ChoiceQuestions, SpellingScreen) {
    Harness h;
    beginWord(h, 1, 3);
    // Half a dwell into the first scan, so the screen is complete and the cursor still rests on
    // option 1.
    h.platform.setTickLimit(kSpellingPauseTicks + kDwell / 2);
    EXPECT_TRUE(h.runUntilStuck([&] { askSpelling(h.state, h.console); }));
    EXPECT_GOLDEN(h, "spelling_screen");
    EXPECT_EQ("    PAST TENSE = BASE FORM + ?", h.trimmedRow(6));
}

TEST(ChoiceQuestions, SpellingScreenWaitsBeforeTheLegendAndPrompt) {
    Harness h;
    beginWord(h, 1, 0);
    // Stops in the middle of the pause: the base form already stands on row 10, while rows 5 and
    // 20 must still be empty.
    h.platform.setTickLimit(kSpellingPauseTicks / 2);
    EXPECT_TRUE(h.runUntilStuck([&] { askSpelling(h.state, h.console); }));
    EXPECT_EQ("              WRAP", h.trimmedRow(10));
    EXPECT_EQ("", h.trimmedRow(5));
    EXPECT_EQ("", h.trimmedRow(20));
}

TEST(ChoiceQuestions, PronunciationScreenShowsANegativeScore) {
    Harness h;
    beginWord(h, 1, 0);
    WordScript script{h};
    script.spelling({4});
    script.pronunciation({1, 3});
    // The score goes 0 + 1 - 1 - 1 = -1, and the limit falls in the scan of the screen redrawn
    // after the second wrong pick.
    h.platform.setTickLimit(script.now + kDwell / 2);
    EXPECT_TRUE(h.runUntilStuck([&] { askBoth(h); }));
    EXPECT_EQ(-1, h.state.roster[1].score);
    EXPECT_GOLDEN(h, "pronunciation_negative_score");
}

TEST(ChoiceQuestions, RedrawnSpellingScreenNeverShowsANegativeScore) {
    Harness h;
    beginWord(h, 1, 0);
    WordScript script{h};
    script.spelling({1});
    // The wrong pick takes the score to -1. By this tick the spelling screen has been drawn again,
    // which raises it to 0 both in the roster and on row 1.
    h.platform.setTickLimit(script.now + kSpellingPauseTicks + kDwell / 2);
    EXPECT_TRUE(h.runUntilStuck([&] { askSpelling(h.state, h.console); }));
    EXPECT_EQ(0, h.state.roster[1].score);
    EXPECT_EQ("ALI           SCORE:  0", h.trimmedRow(1));
}

// One word played to its end. Both pick lists must finish with a right option, or the question
// would go on scanning until the tick limit.
struct WordCase {
    const char* name = "";
    int wordNumber = 0;
    long long startScore = 0;
    std::vector<int> spellingPicks;
    std::vector<int> pronunciationPicks;
    std::string log;
    long long score = 0;
};

TEST(ChoiceQuestions, WholeWordsLogEveryPickAndScoreIt) {
    // A right pick adds a point and a wrong one takes one away. With the clamp, 0 - 1 becomes 0
    // before two right picks make 2; without it, 5 - 1 - 1 + 1 + 1 gives 5 again.
    const WordCase cases[] = {
        {"the worked example", 1, 0, {4}, {3, 2}, " 1.  4 RIGHT// 3 WRONG// 2 RIGHT//", 1},
        {"a wrong spelling at zero is clamped before the redraw",
         1,
         0,
         {1, 4},
         {2},
         " 1.  1 WRONG// 4 RIGHT// 2 RIGHT//",
         2},
        {"wrong spellings from a positive score are not clamped",
         1,
         5,
         {2, 3, 4},
         {2},
         " 1.  2 WRONG// 3 WRONG// 4 RIGHT// 2 RIGHT//",
         5},
        {"a negative score on the pronunciation screen stays",
         1,
         0,
         {4},
         {1, 3, 4, 2},
         " 1.  4 RIGHT// 1 WRONG// 3 WRONG// 4 WRONG// 2 RIGHT//",
         -1},
        {"the main pronunciation of a word with a second",
         5,
         0,
         {4},
         {4},
         " 5.  4 RIGHT// 4 RIGHT//",
         2},
        {"the second pronunciation", 5, 0, {4}, {2}, " 5.  4 RIGHT// 2 RIGHT//", 2},
        {"the others stay wrong",
         5,
         0,
         {4},
         {1, 3, 2},
         " 5.  4 RIGHT// 1 WRONG// 3 WRONG// 2 RIGHT//",
         0},
        {"a two-digit word", 12, 0, {4}, {2}, " 12.  4 RIGHT// 2 RIGHT//", 2},
    };
    for (const WordCase& c : cases) {
        // The two edges of a dwell: option 4 is picked 3001 ticks into its scan in one run and
        // 3999 in the other, with the same result.
        for (const Ticks pickOffset : {Ticks{1}, kDwell - 1}) {
            SCOPED_TRACE(std::string(c.name) + ", picked at tick " + std::to_string(pickOffset));
            Harness h;
            beginWord(h, c.wordNumber, c.startScore);
            WordScript script{h, pickOffset};
            script.spelling(c.spellingPicks);
            script.pronunciation(c.pronunciationPicks);
            // Typed during the last rising label: still there for the sentence question.
            h.platform.key(script.now - kDwell, "K");
            ASSERT_FALSE(h.runUntilStuck([&] { askBoth(h); }));
            EXPECT_EQ(c.log, h.state.logLine());
            EXPECT_EQ(c.score, h.state.roster[1].score);
            // With a single player, passing the turn comes back to the same one.
            EXPECT_EQ(1, h.state.currentPlayer);
            // Equal clocks show that no stage took a tick more or less than the script allowed.
            EXPECT_EQ(script.now, h.platform.now());
            EXPECT_EQ("         CORRECT", h.trimmedRow(12));
            EXPECT_EQ("PRONUNCIATION", h.trimmedRow(6));
            EXPECT_EQ("K", h.console.pollKey());
            EXPECT_EQ("", h.console.pollKey());
            std::vector<Ticks> beeps;
            for (const RecordedTone& tone : h.platform.tones()) beeps.push_back(tone.startTick);
            EXPECT_EQ(script.beepTicks, beeps) << "one beep after each wrong pick's flasher";
        }
    }
}

TEST(ChoiceQuestions, WrongPicksPassTheTurn) {
    Harness h;
    beginWord(h, 1, 0);
    // A negative start for the second player makes it visible whether a redrawn screen clamps the
    // score.
    h.addPlayer("BOB", -3);
    WordScript script{h};
    script.spelling({1});
    // Player 2's screen: the clamp is for the player whose turn it is.
    h.platform.setTickLimit(script.now + kSpellingPauseTicks + kDwell / 2);
    EXPECT_TRUE(h.runUntilStuck([&] { askSpelling(h.state, h.console); }));
    EXPECT_EQ(2, h.state.currentPlayer);
    // Player 1 keeps the -1 because the turn passed before the redraw; only BOB's -3 is raised to
    // 0.
    EXPECT_EQ(-1, h.state.roster[1].score);
    EXPECT_EQ(0, h.state.roster[2].score);
    EXPECT_EQ("BOB           SCORE:  0", h.trimmedRow(1));
}

TEST(ChoiceQuestions, AWrongPronunciationPickPassesTheTurnToo) {
    Harness h;
    beginWord(h, 1, 0);
    h.addPlayer("BOB", -3);
    WordScript script{h};
    script.spelling({4});
    script.pronunciation({3});
    // The redrawn pronunciation screen is player 2's, with no clamp.
    h.platform.setTickLimit(script.now + kDwell / 2);
    EXPECT_TRUE(h.runUntilStuck([&] { askBoth(h); }));
    EXPECT_EQ(2, h.state.currentPlayer);
    // Player 1 gained a point for the spelling and lost it again for the pronunciation.
    EXPECT_EQ(0, h.state.roster[1].score);
    EXPECT_EQ(-3, h.state.roster[2].score);
    EXPECT_EQ("BOB           SCORE: -3", h.trimmedRow(1));
}

// Looks at the first and last positions of the label only. An empty pronunciation list leaves
// lastPick at the spelling, so the run stops in the spelling's label.
TEST(ChoiceQuestions, RisingLabelsOfRightPicks) {
    struct RiseCase {
        const char* name = "";
        int wordNumber = 0;
        std::vector<int> spellingPicks;
        std::vector<int> pronunciationPicks;
        int firstRowColumn = 0;
        int lastRowColumn = 0;
        std::string label;
    };
    const RiseCase cases[] = {
        {"spelling option 4", 1, {4}, {}, 33, 28, "OTHER"},
        // Options 1 to 3 tell the two label sets apart.
        {"spelling option 1", 4, {1}, {}, 3, 8, "ED"},
        {"spelling option 2", 2, {2}, {}, 13, 14, "D"},
        {"spelling option 3", 36, {3}, {}, 23, 20, "IED"},
        {"pronunciation option 1", 2, {2}, {1}, 3, 8, "D"},
        {"pronunciation option 3", 4, {1}, {3}, 23, 20, "ED"},
        {"pronunciation option 2", 1, {4}, {2}, 13, 14, "T"},
        {"the second pronunciation shows its own label", 5, {4}, {2}, 13, 14, "T"},
        {"the main pronunciation", 5, {4}, {4}, 33, 28, "OTHER"},
    };
    for (const RiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int step : {0, 5}) {
            Harness h;
            beginWord(h, c.wordNumber, 0);
            WordScript script{h};
            script.spelling(c.spellingPicks);
            script.pronunciation(c.pronunciationPicks);
            // The middle of the chosen step. Step 5 is 5500 ticks after the pick, when the label
            // has climbed from row 18 to row 13.
            h.platform.setTickLimit(script.lastPick + step * kDwell + kDwell / 2);
            EXPECT_TRUE(h.runUntilStuck([&] { askBoth(h); }));
            const int column = step == 0 ? c.firstRowColumn : c.lastRowColumn;
            EXPECT_EQ(std::string(column - 1, ' ') + c.label, h.trimmedRow(18 - step));
            EXPECT_EQ("", h.trimmedRow(12)) << "\"CORRECT\" comes after the label";
        }
    }
}

// afterLastPick counts from the final pick, so it says how far into the flasher, pause or label
// F10 arrives.
struct AbortCase {
    const char* name = "";
    std::vector<int> spellingPicks;
    std::vector<int> pronunciationPicks;
    Ticks afterLastPick = 0;
    std::string log;
    long long score = 0;
};

// The two questions record at different moments. A spelling pick logs its number at once, but its
// verdict and point wait until the label or flasher is over. A pronunciation pick has its verdict
// in the log during the effect; a right one has its point by then too (2), while a wrong one has
// not yet lost it (still 1).
TEST(ChoiceQuestions, AbortKeyLeavesTheLogAndScoreAsFarAsTheyGot) {
    const AbortCase cases[] = {
        {"wrong spelling, in the flasher", {1}, {}, 100, " 1.  1 ", 0},
        {"wrong spelling, on the flasher's last tick before the beep",
         {1},
         {},
         kSpellingFlasherTicks - 1,
         " 1.  1 ",
         0},
        {"wrong spelling, in the pause after the beep",
         {1},
         {},
         kSpellingFlasherTicks + kSpellingAfterWrongTicks / 2,
         " 1.  1 WRONG//",
         -1},
        {"right spelling, in the rising label", {4}, {}, kDwell / 2, " 1.  4 ", 0},
        {"right spelling, on the label's last tick", {4}, {}, kRiseTicks - 1, " 1.  4 ", 0},
        {"wrong pronunciation, in the flasher", {4}, {3}, 100, " 1.  4 RIGHT// 3 WRONG//", 1},
        {"right pronunciation, in the rising label",
         {4},
         {2},
         kDwell / 2,
         " 1.  4 RIGHT// 2 RIGHT//",
         2},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        beginWord(h, 1, 0);
        WordScript script{h};
        script.spelling(c.spellingPicks);
        script.pronunciation(c.pronunciationPicks);
        h.platform.f10(script.lastPick + c.afterLastPick);
        EXPECT_TRUE(h.abortedBy([&] { askBoth(h); }));
        // The abort takes hold on the very tick of the key, even in a flasher or label that leaves
        // ordinary keys pending.
        EXPECT_EQ(script.lastPick + c.afterLastPick, h.platform.now());
        EXPECT_EQ(c.log, h.state.logLine());
        EXPECT_EQ(c.score, h.state.roster[1].score);
    }
}

}  // namespace
}  // namespace zafirek
