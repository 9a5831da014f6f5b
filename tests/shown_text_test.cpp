// The screen's text as the console hands it to the host: the cells it wrote,
// which rows changed in what order, a new screen at every clearing, and where
// the lesson waits: the entry mark, the label under the choice cursor.
#include <gtest/gtest.h>

#include <string>

#include "lesson/choice_scanner.h"
#include "lesson_player.h"
#include "support/harness.h"
#include "surface/font.h"

namespace zafirek {
namespace {

using test::Harness;
using test::LessonPlayer;

std::string rowOf(const ShownText& text, int row) {
    const auto& cells = text.cells[row - 1];
    return {cells.begin(), cells.end()};
}

std::string padded(std::string_view text) {
    std::string row(text);
    row.resize(kColumns, ' ');
    return row;
}

TEST(ShownText, FollowsWritesScrollsAndClearsButNotPenLines) {
    Harness h;
    Console& c = h.console;
    c.enterGraphicsMode();
    const std::uint32_t firstScreen = c.shownText().screenNumber;
    c.moveCursor(3, 5);
    c.writeText("WRAP");
    c.penMove(-100, -60);
    c.penLine(200, 0);  // across rows 6 and 7: pixels, no text
    c.moveCursor(24, 1);
    c.writeText("BOTTOM");
    c.moveCursor(25, 1);
    c.writeText("ROW 25");
    c.newline();  // from row 25: the scroll area moves up one row
    const ShownText& text = c.shownText();
    EXPECT_EQ(padded("    WRAP"), rowOf(text, 2));
    EXPECT_EQ(padded(""), rowOf(text, 3));
    EXPECT_EQ(padded("BOTTOM"), rowOf(text, 23));
    EXPECT_EQ(padded(""), rowOf(text, 24));
    EXPECT_EQ(padded("ROW 25"), rowOf(text, 25));
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(padded(""), rowOf(text, row)) << row;
    EXPECT_EQ(firstScreen, text.screenNumber);

    c.clear();
    EXPECT_EQ(firstScreen + 1, c.shownText().screenNumber);
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(padded(""), rowOf(c.shownText(), row));
}

TEST(ShownText, RowsChangedTellTheOrderOfWritingNotOfRows) {
    Harness h;
    Console& c = h.console;
    c.enterGraphicsMode();
    c.clear();
    for (const auto& [row, text] : {std::pair{15, "CORRECT"}, {12, "WRAPPED"}, {1, "AYSE"}}) {
        c.moveCursor(row, 10);
        c.writeText(text);
    }
    const auto& changed = c.shownText().rowChanged;
    EXPECT_LT(changed[14], changed[11]);
    EXPECT_LT(changed[11], changed[0]);
    // Writing what a row already holds is no change.
    const std::uint32_t before = changed[14];
    c.moveCursor(15, 10);
    c.writeText("CORRECT");
    EXPECT_EQ(before, c.shownText().rowChanged[14]);
}

TEST(ShownText, HandedBeforeEachPresentAndWhenOnlyTheWaitChanges) {
    Harness h;
    Console& c = h.console;
    c.enterGraphicsMode();
    c.moveCursor(10, 2);
    c.writeText("PRESS S");
    h.platform.key(100, "S");
    c.pauseTicks(50);
    EXPECT_EQ(padded(" PRESS S"), rowOf(h.platform.lastText(), 10));
    EXPECT_EQ(InputKind::None, h.platform.lastText().waitingFor);
    const int presents = h.platform.presentCount();
    c.waitForChar('S');  // nothing new to show, but now the student is awaited
    EXPECT_EQ(presents, h.platform.presentCount());
    EXPECT_EQ(InputKind::Text, h.platform.lastText().waitingFor);
}

// The spot at each dwell of a whole cycle of the cursor, with the question's legend on row 20.
TEST(ShownText, ChoiceCursorPointsAtTheLabelUnderIt) {
    struct Case {
        const char* name;
        bool spelling;
        std::array<std::pair<int, const char*>, 4> labels;  // column, text
    };
    const Case cases[] = {
        {"spelling", true, {{{3, "ED"}, {14, "D"}, {24, "IED"}, {33, "OTHER"}}}},
        {"pronunciation", false, {{{4, "D"}, {14, "T"}, {25, "ED"}, {33, "OTHER"}}}},
    };
    constexpr Ticks kDwell = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Harness h;
        h.prepareLesson();
        h.state.dwellTicks = kDwell;
        h.console.enterGraphicsMode();
        h.console.moveCursor(20, 1);
        h.console.writeText(k.spelling ? h.state.spellingLegend : h.state.pronunciationLegend);
        h.platform.key(4 * kDwell + kDwell / 2, "A");  // back on option 1
        int choice = 0;
        ASSERT_FALSE(h.runUntilStuck([&] { choice = scanChoice(h.state, h.console); }));
        EXPECT_EQ(1, choice);
        std::vector<RecordedSpot> expected;
        for (int step = 0; step < 5; ++step) {
            const auto& [column, label] = k.labels[step % 4];
            expected.push_back(
                {step * kDwell, WaitSpot::Choice, 20, column, label, InputKind::AnyKey});
        }
        const std::vector<RecordedSpot>& spots = h.platform.spots();
        ASSERT_GE(spots.size(), expected.size());
        EXPECT_EQ(expected, std::vector(spots.begin(), spots.begin() + 5));
        // The pick ends the spot, with nothing else in between.
        EXPECT_EQ(expected.size(), spots.size());
        EXPECT_EQ(WaitSpot::None, h.console.shownText().spot);
    }
}

TEST(ShownText, WithoutALegendTheCursorItselfIsTheSpot) {
    Harness h;
    h.prepareLesson();
    h.state.dwellTicks = 100;
    h.console.enterGraphicsMode();
    h.platform.key(150, "A");
    ASSERT_FALSE(h.runUntilStuck([&] { scanChoice(h.state, h.console); }));
    ASSERT_FALSE(h.platform.spots().empty());
    EXPECT_EQ((RecordedSpot{100, WaitSpot::Choice, 19, 12, "XXXXX", InputKind::AnyKey}),
              h.platform.spots().back());
}

TEST(ShownText, LineEntryPointsAtItsMarkAndLetsGoAtTheEnd) {
    Harness h;
    Console& c = h.console;
    c.enterGraphicsMode();
    c.moveCursor(20, 1);
    h.platform.type(10, "AB");
    h.platform.key(20, "\b");
    h.platform.key(30, "\r");
    EXPECT_EQ("A", c.readLine(""));
    const std::vector<RecordedSpot> expected = {
        {0, WaitSpot::Entry, 20, 3, " ", InputKind::Text},
        {10, WaitSpot::Entry, 20, 5, " ", InputKind::Text},
        {20, WaitSpot::Entry, 20, 4, " ", InputKind::Text},
    };
    EXPECT_EQ(expected, h.platform.spots());
    EXPECT_EQ(WaitSpot::None, c.shownText().spot);
}

// Through the first verb, with a wrong pick and a wrong answer: at every wait
// the text handed says what the pixels show (pen lines apart), and at every
// entry the spot is the mark.
TEST(ShownText, AgreesWithThePixelsThroughTheFirstVerb) {
    LessonPlayer p;
    p.wrongSpelling[1] = {2};
    p.wrongAnswers[1] = {"WRAPED"};
    int waits = 0;
    int entries = 0;
    p.onWait = [&](LessonPlayer& q) {
        if (q.state.wordNumber > 1) return;
        ++waits;
        const ShownText& text = q.scripted.lastText();
        const ScreenText read = readScreen(q.shown());
        for (int row = 1; row <= kRows; ++row) {
            for (int col = 1; col <= kColumns; ++col) {
                const CellMatch m = matchCell(q.shown(), row, col);
                if (m.code < 0) continue;
                ASSERT_EQ(kFont[m.code], kFont[text.cells[row - 1][col - 1]])
                    << "row " << row << " column " << col << " wait " << waits;
            }
        }
        if (read.markRow != 0) {
            ++entries;
            EXPECT_EQ(WaitSpot::Entry, text.spot);
            EXPECT_EQ(read.markRow, text.spotRow);
            EXPECT_EQ(read.markColumn, text.spotColumn);
        } else {
            EXPECT_NE(WaitSpot::Entry, text.spot);
        }
    };
    p.scripted.setTickLimit(3'000'000);
    p.play();
    EXPECT_GT(waits, 20);
    EXPECT_GE(entries, 4);  // name, section, speed, two answers
}

}  // namespace
}  // namespace zafirek
