/*
 * Checks the pieces the choice questions are built from: the scan that moves a cursor over four
 * options until a key stops it, the blinking WRONG, the rising label and the beep. Time is
 * simulated, so a test queues keys at exact ticks, or sets a tick limit to freeze the run and read
 * the screen at that moment. A run that hits its limit makes runUntilStuck return true, and one
 * that finishes returns false. Pending keys matter throughout: the scan discards them at its
 * start, while the flasher and label leave them alone.
 */
#include "lesson/choice_scanner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lesson/lesson_pauses.h"
#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;

// Short and round, so the option under the cursor is (offset / 100) % 4 + 1 for a key that many
// ticks into the scan.
constexpr Ticks kDwell = 100;
// A scan started after tick 0 leaves room to queue keys before it.
constexpr Ticks kScanStart = 500;
// A scan never ends without a key; a test that goes wrong must not spin for long.
constexpr Ticks kTickLimit = 1000 * kDwell;

// A lesson state on a fresh scripted console, with the cursor at `kDwell`.
void prepare(Harness& h) {
    h.prepareLesson();
    h.state.dwellTicks = kDwell;
    // A test that wants to stop midway sets its own shorter limit after prepare().
    h.platform.setTickLimit(kTickLimit);
}

// Row 19 as it should read with the cursor on `option` and nowhere else.
std::string cursorRow(int option) {
    std::string row(40, ' ');
    // The cursor is five cells wide, and options are ten columns apart: option 1 covers columns 2
    // to 6, option 4 columns 32 to 36. The rest of the 40 cells stay blank, so a comparison also
    // catches a cursor left behind.
    row.replace(10 * option - 9, 5, "XXXXX");
    return row;
}

void fillRow(Harness& h, int row, char c) {
    h.console.moveCursor(row, 1);
    h.console.writeText(std::string(40, c));
}

struct ScanCase {
    const char* name = "";
    Ticks keyOffset = 0;  // after the scan starts
    std::string keyText;
    int expected = 0;
};

TEST(ScanChoice, PicksTheOptionUnderTheCursorWhenTheKeyArrives) {
    // The edges of a dwell matter most: offset 99 still gives option 1 and offset 100 gives option
    // 2. In the second cycle, offset 650 is six full dwells, and 6 % 4 + 1 gives option 3.
    const ScanCase cases[] = {
        // A key at the scan's own first tick is still taken by its flush.
        {"on the first tick after the scan starts", 1, "A", 1},
        {"on the last tick of the first dwell", kDwell - 1, "A", 1},
        {"on the first tick of the second dwell", kDwell, "A", 2},
        {"after two and a half dwells", kDwell * 5 / 2, "A", 3},
        {"on the fourth option", 3 * kDwell + 1, "A", 4},
        {"after a whole cycle, back on the first", 4 * kDwell, "A", 1},
        {"in the second cycle", 6 * kDwell + kDwell / 2, "A", 3},
        {"with an arrow key", kDwell + 10, extendedKey(kScanUp), 2},
        {"with Enter", 3 * kDwell + 99, "\r", 4},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        prepare(h);
        h.platform.key(kScanStart + c.keyOffset, c.keyText);
        int choice = 0;
        ASSERT_FALSE(h.runUntilStuck([&] {
            // Brings the clock to kScanStart without reading keys, so the offsets in the table
            // count from the scan's first tick.
            h.console.pauseTicks(kScanStart);
            choice = scanChoice(h.state, h.console);
        }));
        EXPECT_EQ(c.expected, choice);
        // The scan returns on the tick of the key instead of finishing the dwell, and the cursor
        // stays drawn on the chosen option.
        EXPECT_EQ(kScanStart + c.keyOffset, h.platform.now());
        EXPECT_EQ(cursorRow(c.expected), h.row(19));
    }
}

TEST(ScanChoice, DiscardsKeysPendingBeforeItStarts) {
    Harness h;
    prepare(h);
    // They arrive while nothing polls, or just as the scan starts.
    h.platform.key(10, "A");
    h.platform.key(kScanStart - 1, extendedKey(kScanLeft));
    h.platform.key(kScanStart, "Z");
    // The only key that may select: 250 ticks into the scan the cursor is on option 3. Had one of
    // the earlier keys survived, the answer would be 1.
    h.platform.key(kScanStart + kDwell * 5 / 2, "B");
    int choice = 0;
    ASSERT_FALSE(h.runUntilStuck([&] {
        h.console.pauseTicks(kScanStart);
        choice = scanChoice(h.state, h.console);
    }));
    EXPECT_EQ(3, choice);
}

TEST(ScanChoice, RunsWithoutLimitAndNeverLeavesTheFourOptions) {
    // Sampled in the middle of each dwell of two whole cycles.
    const std::array<int, 8> expected = {1, 2, 3, 4, 1, 2, 3, 4};
    for (size_t step = 0; step < expected.size(); ++step) {
        SCOPED_TRACE(step);
        // A run cut off by its limit cannot be continued, so each sample starts again from tick 0.
        // Step 5 stops at tick 550, with the cursor back on option 2.
        Harness sample;
        prepare(sample);
        sample.platform.setTickLimit(static_cast<Ticks>(step) * kDwell + kDwell / 2);
        EXPECT_TRUE(sample.runUntilStuck([&] { scanChoice(sample.state, sample.console); }));
        EXPECT_EQ(cursorRow(expected[step]), sample.row(19));
    }
}

TEST(ScanChoice, ConsumesOnlyTheKeyThatSelects) {
    Harness h;
    prepare(h);
    // Both characters arrive in the second dwell. X selects option 2, and Y must stay pending for
    // whoever polls next.
    h.platform.type(kDwell + 5, "XY");
    int choice = 0;
    ASSERT_FALSE(h.runUntilStuck([&] { choice = scanChoice(h.state, h.console); }));
    EXPECT_EQ(2, choice);
    EXPECT_EQ("Y", h.console.pollKey());
    EXPECT_EQ("", h.console.pollKey());
}

TEST(FlashWrong, BlinksFiveTimesAtTheCallersPace) {
    constexpr Ticks kOn = 300;
    constexpr Ticks kOff = 200;
    struct Sample {
        Ticks tick = 0;
        bool shown = false;
    };
    // One blink lasts 300 + 200 = 500 ticks, with the word shown for the first 300. The fifth
    // starts at 2000, so it is still visible at 2299 and gone at 2300.
    const Sample samples[] = {
        {0, true},
        {kOn - 1, true},
        {kOn, false},
        {kOn + kOff - 1, false},
        {kOn + kOff, true},
        {4 * (kOn + kOff) + kOn - 1, true},
        {4 * (kOn + kOff) + kOn, false},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.tick);
        Harness h;
        h.prepareLesson();
        h.platform.setTickLimit(s.tick);
        EXPECT_TRUE(h.runUntilStuck([&] {
            flashWrong(h.console, kOn, kOff);
            // Keeps the run from finishing if the flasher ends too soon, so the screen is what
            // shows the error.
            h.console.waitAnyKey();
        }));
        EXPECT_EQ(s.shown ? "         WRONG" : "", h.trimmedRow(15));
    }
}

TEST(FlashWrong, EndsErasedWithTheRestOfTheScreenAndPendingKeysKept) {
    Harness h;
    h.prepareLesson();
    for (int row = 14; row <= 16; ++row) fillRow(h, row, 'Q');
    h.platform.key(50, "K");
    ASSERT_FALSE(h.runUntilStuck([&] { flashWrong(h.console, 300, 200); }));
    EXPECT_EQ(kWrongFlashes * (300 + 200), h.platform.now());
    EXPECT_EQ(std::string(40, 'Q'), h.row(14));
    // WRONG occupies columns 10 to 14, and only those five cells are blanked; the filler on both
    // sides and on the neighbouring rows is untouched.
    EXPECT_EQ(std::string(9, 'Q') + "     " + std::string(26, 'Q'), h.row(15));
    EXPECT_EQ(std::string(40, 'Q'), h.row(16));
    EXPECT_EQ("K", h.console.pollKey());
}

// The set matters as well as the option: option 3 reads IED for spelling but ED for pronunciation.
struct RiseCase {
    CategorySet set = CategorySet::Spelling;
    int choice = 0;
    std::string label;
    std::array<int, 6> columns{};  // first letter on rows 18 down to 13
};

TEST(RiseLabel, RisesOneRowAStepAndDriftsTowardTheMiddle) {
    // Labels start at column 10 * choice - 7 and move at most one column a step. Options 1 and 4
    // drift the whole way, option 2 settles at column 14 after one step and option 3 at column 20
    // after three.
    const RiseCase cases[] = {
        {CategorySet::Spelling, 1, "ED", {3, 4, 5, 6, 7, 8}},
        {CategorySet::Spelling, 2, "D", {13, 14, 14, 14, 14, 14}},
        {CategorySet::Spelling, 3, "IED", {23, 22, 21, 20, 20, 20}},
        {CategorySet::Spelling, 4, "OTHER", {33, 32, 31, 30, 29, 28}},
        {CategorySet::Pronunciation, 2, "T", {13, 14, 14, 14, 14, 14}},
        {CategorySet::Pronunciation, 3, "ED", {23, 22, 21, 20, 20, 20}},
    };
    for (const RiseCase& c : cases) {
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE("option " + std::to_string(c.choice) + ", step " + std::to_string(step));
            Harness h;
            h.prepareLesson();
            h.state.dwellTicks = kDwell;
            // The middle of the step: step 2 stops at tick 250, when the label should be on row
            // 16.
            h.platform.setTickLimit(step * kDwell + kDwell / 2);
            EXPECT_TRUE(h.runUntilStuck([&] { riseLabel(h.state, h.console, c.set, c.choice); }));
            for (int row = 13; row <= 18; ++row) {
                const std::string expected =
                    row == 18 - step ? std::string(c.columns[step] - 1, ' ') + c.label : "";
                EXPECT_EQ(expected, h.trimmedRow(row)) << "row " << row;
            }
        }
    }
}

TEST(RiseLabel, LeavesNothingBehindAndErasesToTheEndOfTheRow) {
    Harness h;
    h.prepareLesson();
    h.state.dwellTicks = kDwell;
    for (int row = 12; row <= 19; ++row) fillRow(h, row, 'Q');
    // Queued during the first step, to be found still pending at the end.
    h.platform.key(10, "K");
    ASSERT_FALSE(h.runUntilStuck([&] { riseLabel(h.state, h.console, CategorySet::Spelling, 4); }));
    EXPECT_EQ(kLabelRiseSteps * kDwell, h.platform.now());
    // Each eraser covers eight columns from the label's first letter.
    const std::array<int, 6> columns = {33, 32, 31, 30, 29, 28};
    for (int step = 0; step < 6; ++step) {
        const int row = 18 - step;
        const int first = columns[step];
        // At step 0 the blanks run from column 33 to 40 and no filler is left on the right. At
        // step 5 they cover columns 28 to 35, which leaves 27 cells of filler before them and 5
        // after.
        const std::string expected = std::string(first - 1, 'Q') + "        " +
                                     std::string(std::max(0, 40 - (first + 7)), 'Q');
        EXPECT_EQ(expected, h.row(row)) << "row " << row;
    }
    EXPECT_EQ(std::string(40, 'Q'), h.row(12));
    EXPECT_EQ(std::string(40, 'Q'), h.row(19));
    EXPECT_EQ("K", h.console.pollKey());  // the label never polls
}

TEST(BeepLine, SoundsOnceAndMovesToTheNextRow) {
    Harness h;
    h.prepareLesson();
    // Starting in mid-row shows that the cursor goes to column 1 of the next row, not just one row
    // down.
    h.console.moveCursor(7, 12);
    beepLine(h.console);
    ASSERT_EQ(1u, h.platform.tones().size());
    EXPECT_NEAR(800.0, h.platform.tones()[0].toneHz, 1.0);
    EXPECT_EQ(8, h.console.cursorRow());
    EXPECT_EQ(1, h.console.cursorColumn());
    EXPECT_EQ("", h.trimmedRow(7));
}

}  // namespace
}  // namespace zafirek
